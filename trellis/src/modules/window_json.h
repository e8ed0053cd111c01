/*
 * Inline converters that turn platform sizes, positions and monitor records into the JSON objects
 * pages receive. The monitor form builds on the size and position converters, and an absent
 * optional monitor becomes null.
 */
#pragma once
// How window and web-view geometry reaches pages.
#include <nlohmann/json.hpp>

#include "trellis/platform.h"

namespace trellis {

inline nlohmann::json toJson(PixelSize size) { return {{"width", size.width}, {"height", size.height}}; }
inline nlohmann::json toJson(PixelPosition position) { return {{"x", position.x}, {"y", position.y}}; }
inline nlohmann::json toJson(const MonitorInfo& m) {
    // An unnamed monitor still has a "name" key, set to null.
    return {{"name", m.name ? nlohmann::json(*m.name) : nlohmann::json(nullptr)},
            {"position", toJson(m.position)},
            {"size", toJson(m.size)},
            {"workArea", {{"position", toJson(m.workPosition)}, {"size", toJson(m.workSize)}}},
            {"scaleFactor", m.scaleFactor}};
}
inline nlohmann::json toJson(const std::optional<MonitorInfo>& m) { return m ? toJson(*m) : nlohmann::json(nullptr); }

}  // namespace trellis

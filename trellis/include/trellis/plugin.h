#pragma once
// A module registered with the builder: named, initialised once with its
// settings, optionally adding a script to every page.
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "trellis/result.h"

namespace trellis {

class App;

class Plugin {
public:
    virtual ~Plugin() = default;

    virtual std::string_view name() const = 0;
    // settings is the module's entry of the plugin settings, or null when absent.
    virtual Result<void> initialize(App& app, const nlohmann::json* settings) = 0;
    // Script added to every top-level page after the transport script; empty for none.
    virtual std::string_view pageScript() const { return {}; }
};

}  // namespace trellis

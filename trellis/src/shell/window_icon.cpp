#include "trellis/window_icon.h"

#include "shell/backend.h"

namespace trellis {
namespace {

// X11 and Wayland publish no large-icon metric (window managers scale the
// icons they are given), so the size for a system that gives none applies.
constexpr std::uint32_t kLargeIconSize = 32;

}  // namespace

std::optional<RgbaImage> loadDefaultWindowIcon(std::span<const std::uint8_t> iconImage) {
    return decodeWindowIcon(iconImage, kLargeIconSize);
}

}  // namespace trellis

#pragma once
// The icon the shell gives every window that sets none of its own.
#include <cstdint>
#include <optional>
#include <span>

#include "trellis/config.h"

namespace trellis {

// Decodes the program's embedded icon image (PNG or any other format the
// platform's image library reads) into an RGBA image at the system's
// large-icon size. Anything that cannot be decoded gives no icon; the caller
// goes on without one.
std::optional<RgbaImage> loadDefaultWindowIcon(std::span<const std::uint8_t> iconImage);

}  // namespace trellis

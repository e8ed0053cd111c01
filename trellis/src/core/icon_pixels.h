#pragma once
// Turns an icon's colour bitmap and mask, as the system hands them out, into
// the RGBA image a window takes.
#include <cstdint>
#include <optional>
#include <span>

#include "trellis/config.h"

namespace trellis {

// `bgra`: width x height pixels of four bytes (blue, green, red, alpha), rows
// top to bottom. `mask`: one byte a pixel, 0 where the icon is opaque. If no
// pixel has a non-zero alpha the bitmap carries no transparency of its own, and
// alpha comes from the mask instead. Sizes that do not fit give no image.
std::optional<RgbaImage> iconPixelsToRgba(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> bgra,
                                          std::span<const std::uint8_t> mask);

}  // namespace trellis

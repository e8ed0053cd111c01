#pragma once
// Decoding of an icon image at a chosen size, behind loadDefaultWindowIcon.
#include <cstdint>
#include <optional>
#include <span>

#include "trellis/config.h"

namespace trellis {

// The image decoded and scaled to size x size, as RGBA; no image when the
// bytes do not decode.
std::optional<RgbaImage> decodeWindowIcon(std::span<const std::uint8_t> image, std::uint32_t size);

}  // namespace trellis

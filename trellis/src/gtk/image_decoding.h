#pragma once
// Images decoded by gdk-pixbuf: for the image module and for window icons
// (decodeWindowIcon, declared with the back-end interface).
#include <cstdint>
#include <span>

#include "trellis/config.h"
#include "trellis/result.h"

namespace trellis {

// The image at its own size, as RGBA rows; an error naming why it does not decode.
Result<RgbaImage> decodeRgba(std::span<const std::uint8_t> image);

}  // namespace trellis

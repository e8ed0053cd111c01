/*
 * Copies the bitmap, swaps each pixel's blue and red bytes, and takes alpha from the mask when the
 * bitmap carries none.
 */
#include "core/icon_pixels.h"

#include <utility>

namespace trellis {

std::optional<RgbaImage> iconPixelsToRgba(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> bgra,
                                          std::span<const std::uint8_t> mask) {
    const std::size_t pixels = std::size_t{width} * height;
    if (pixels == 0 || bgra.size() != pixels * 4 || mask.size() != pixels) return std::nullopt;

    RgbaImage image{std::vector<std::uint8_t>(bgra.begin(), bgra.end()), width, height};
    auto& out = image.rgba;
    bool hasAlpha = false;
    // Scanned before any change, since a single non-zero alpha byte anywhere keeps the bitmap's
    // own alpha.
    for (std::size_t i = 3; i < out.size(); i += 4) hasAlpha = hasAlpha || out[i] != 0;
    for (std::size_t p = 0; p < pixels; ++p) {
        std::uint8_t* px = &out[p * 4];
        std::swap(px[0], px[2]);
        if (!hasAlpha) px[3] = mask[p] == 0 ? 0xFF : 0x00;
    }
    return image;
}

}  // namespace trellis

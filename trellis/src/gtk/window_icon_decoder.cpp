#include "gtk/window_icon_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <vector>

#include "core/gobject_ptr.h"
#include "core/icon_pixels.h"
#include "trellis/window_icon.h"

namespace trellis {
namespace {

// X11 and Wayland publish no large-icon metric (window managers scale the
// icons they are given), so the size for a system that gives none applies.
constexpr std::uint32_t kLargeIconSize = 32;

void onAreaUpdated(GdkPixbufLoader*, int, int y, int, int height, gpointer decodedRows) {
    int& rows = *static_cast<int*>(decodedRows);
    rows = std::max(rows, y + height);
}

GObjectPtr<GdkPixbuf> decode(std::span<const std::uint8_t> image) {
    if (image.empty()) return nullptr;
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    // Some decoders accept an image cut short and leave the missing rows
    // blank, so the rows actually decoded are counted.
    int decodedRows = 0;
    g_signal_connect(loader.get(), "area-updated", G_CALLBACK(onAreaUpdated), &decodedRows);
    // A failed write closes the loader itself.
    if (!gdk_pixbuf_loader_write(loader.get(), image.data(), image.size(), nullptr)) return nullptr;
    if (!gdk_pixbuf_loader_close(loader.get(), nullptr)) return nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf || decodedRows < gdk_pixbuf_get_height(pixbuf)) return nullptr;
    return GObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf)));
}

// The pixels in the form a system icon hands them out: a 32-bit colour bitmap
// (blue, green, red, alpha; alpha 0 throughout for an image without one) and a
// mask that is 0 where the icon is opaque.
std::optional<RgbaImage> toRgba(GdkPixbuf* pixbuf) {
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels != (hasAlpha ? 4 : 3)) return std::nullopt;
    const auto width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf));
    const auto height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf));
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);

    std::vector<std::uint8_t> bgra;
    std::vector<std::uint8_t> mask;
    bgra.reserve(std::size_t{width} * height * 4);
    mask.reserve(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const guint8* px = pixels + y * stride;
        for (std::uint32_t x = 0; x < width; ++x, px += channels) {
            const std::uint8_t alpha = hasAlpha ? px[3] : 0;
            bgra.insert(bgra.end(), {px[2], px[1], px[0], alpha});
            mask.push_back(hasAlpha && alpha == 0 ? 1 : 0);
        }
    }
    return iconPixelsToRgba(width, height, bgra, mask);
}

}  // namespace

std::optional<RgbaImage> decodeWindowIcon(std::span<const std::uint8_t> image, std::uint32_t size) {
    if (size == 0 || size > G_MAXINT) return std::nullopt;
    GObjectPtr<GdkPixbuf> pixbuf = decode(image);
    if (!pixbuf) return std::nullopt;
    const int side = static_cast<int>(size);
    if (gdk_pixbuf_get_width(pixbuf.get()) != side || gdk_pixbuf_get_height(pixbuf.get()) != side) {
        pixbuf.reset(gdk_pixbuf_scale_simple(pixbuf.get(), side, side, GDK_INTERP_BILINEAR));
        if (!pixbuf) return std::nullopt;
    }
    return toRgba(pixbuf.get());
}

std::optional<RgbaImage> loadDefaultWindowIcon(std::span<const std::uint8_t> iconImage) {
    return decodeWindowIcon(iconImage, kLargeIconSize);
}

}  // namespace trellis

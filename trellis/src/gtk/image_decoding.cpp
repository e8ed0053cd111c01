#include "gtk/image_decoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/gobject_ptr.h"
#include "core/icon_pixels.h"
#include "shell/backend.h"

namespace trellis {
namespace {

void onAreaUpdated(GdkPixbufLoader*, int, int y, int, int height, gpointer decodedRows) {
    int& rows = *static_cast<int*>(decodedRows);
    rows = std::max(rows, y + height);
}

// Naming the format spares the loader its content-type guess, which costs more
// than decoding a small icon; any other format is still told by its content.
GdkPixbufLoader* newLoader(std::span<const std::uint8_t> image) {
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool png = image.size() >= std::size(kPngSignature) &&
                     std::equal(std::begin(kPngSignature), std::end(kPngSignature), image.begin());
    GdkPixbufLoader* loader = png ? gdk_pixbuf_loader_new_with_type("png", nullptr) : nullptr;
    return loader ? loader : gdk_pixbuf_loader_new();
}

Result<GObjectPtr<GdkPixbuf>> decode(std::span<const std::uint8_t> image) {
    const auto failed = [](const GError* error) {
        return Error{std::string("failed to decode image: ") + (error ? error->message : "unknown format")};
    };
    if (image.empty()) return failed(nullptr);
    GObjectPtr<GdkPixbufLoader> loader(newLoader(image));
    // Some decoders accept an image cut short and leave the missing rows
    // blank, so the rows actually decoded are counted.
    int decodedRows = 0;
    g_signal_connect(loader.get(), "area-updated", G_CALLBACK(onAreaUpdated), &decodedRows);
    GError* raw = nullptr;
    // A failed write closes the loader itself.
    const bool loaded = gdk_pixbuf_loader_write(loader.get(), image.data(), image.size(), &raw) &&
                        gdk_pixbuf_loader_close(loader.get(), &raw);
    ErrorPtr error(raw);
    GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (!pixbuf) return failed(error.get());
    if (decodedRows < gdk_pixbuf_get_height(pixbuf)) return Error{"failed to decode image: the image is cut short"};
    return GObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf)));
}

// The pixels in the form a system icon hands them out: a 32-bit colour bitmap
// (blue, green, red, alpha; alpha 0 throughout for an image without one) and a
// mask that is 0 where the icon is opaque.
std::optional<RgbaImage> iconPixels(GdkPixbuf* pixbuf) {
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

Result<RgbaImage> decodeRgba(std::span<const std::uint8_t> image) {
    auto decoded = TRELLIS_TRY(decode(image));
    GObjectPtr<GdkPixbuf> rgba(gdk_pixbuf_add_alpha(decoded.get(), FALSE, 0, 0, 0));
    RgbaImage out;
    out.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(rgba.get()));
    out.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(rgba.get()));
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(rgba.get()));
    const guint8* pixels = gdk_pixbuf_read_pixels(rgba.get());
    const std::size_t rowBytes = std::size_t{out.width} * 4;
    out.rgba.resize(rowBytes * out.height);
    for (std::uint32_t row = 0; row < out.height; ++row)
        std::memcpy(out.rgba.data() + row * rowBytes, pixels + row * stride, rowBytes);
    return out;
}

std::optional<RgbaImage> decodeWindowIcon(std::span<const std::uint8_t> image, std::uint32_t size) {
    if (size == 0 || size > G_MAXINT) return std::nullopt;
    auto decoded = decode(image);
    if (!decoded) return std::nullopt;
    GObjectPtr<GdkPixbuf> pixbuf = std::move(decoded).value();
    const int side = static_cast<int>(size);
    if (gdk_pixbuf_get_width(pixbuf.get()) != side || gdk_pixbuf_get_height(pixbuf.get()) != side) {
        pixbuf.reset(gdk_pixbuf_scale_simple(pixbuf.get(), side, side, GDK_INTERP_BILINEAR));
        if (!pixbuf) return std::nullopt;
    }
    return iconPixels(pixbuf.get());
}

}  // namespace trellis

/*
 * Tests two steps that feed the window icon. iconPixelsToRgba turns BGRA bytes plus a mask with
 * one byte per pixel into RGBA: it swaps blue and red, and it takes alpha from the mask only when
 * no pixel carries alpha. loadDefaultWindowIcon and decodeWindowIcon decode image bytes into a
 * square RGBA image, 32 pixels wide by default or at a requested size. The app context from
 * generateAppContext must carry the same 32-pixel icon.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/icon_pixels.h"
#include "shell/backend.h"
#include "lib/generate_app_context.h"
#include "lib/window_icon_image.h"
#include "trellis/window_icon.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// bgra holds four bytes per pixel, mask one byte per pixel, and rgba four bytes per pixel in the
// same row-major order.
struct PixelsCase {
    const char* name;
    std::uint32_t width, height;
    Bytes bgra, mask;
    Bytes rgba;  // expected
};

// In the first case every alpha byte is 0, so mask 0 gives alpha 255 and mask 1 gives alpha 0; for
// example, bytes 1, 2, 3 with mask 0 become 3, 2, 1, 255. In the second case the single alpha of
// 128 makes every pixel keep its own alpha, whatever the mask says.
const PixelsCase kPixelsCases[] = {
    {"no alpha anywhere: alpha from the mask, opaque where it is 0", 2, 2,
     {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0}, {0, 1, 1, 0},
     {3, 2, 1, 255, 6, 5, 4, 0, 9, 8, 7, 0, 12, 11, 10, 255}},
    {"one pixel with alpha: every pixel keeps its own, the mask is ignored", 3, 1,
     {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 0}, {0, 0, 1},
     {3, 2, 1, 0, 6, 5, 4, 128, 9, 8, 7, 0}},
    {"fully opaque bitmap: blue and red swap, green stays", 1, 2,
     {0x10, 0xB9, 0x81, 0xFF, 0x06, 0x09, 0x04, 0xFF}, {1, 1},
     {0x81, 0xB9, 0x10, 0xFF, 0x04, 0x09, 0x06, 0xFF}},
};

TEST(IconPixels, AlphaRuleAndChannelOrder) {
    for (const auto& c : kPixelsCases) {
        auto image = trellis::iconPixelsToRgba(c.width, c.height, c.bgra, c.mask);
        EXPECT_TRUE(image.has_value()) << c.name;
        if (!image) continue;
        EXPECT_EQ(image->width, c.width) << c.name;
        EXPECT_EQ(image->height, c.height) << c.name;
        EXPECT_EQ(image->rgba, c.rgba) << c.name;
    }
}

// A zero size gives no image. So does a bitmap of any length other than width × height × 4 bytes
// (8 for 2×1, 4 for 1×1), or a mask shorter than one byte per pixel.
TEST(IconPixels, SizesThatDoNotFitGiveNoImage) {
    const Bytes four(4, 0), eight(8, 0), one(1, 0), two(2, 0);
    struct Row {
        const char* name;
        std::uint32_t width, height;
        const Bytes& bgra;
        const Bytes& mask;
    } rows[] = {
        {"no pixels", 0, 0, {}, {}},
        {"bitmap shorter than the size", 2, 1, four, two},
        {"mask shorter than the size", 2, 1, eight, one},
        {"bitmap longer than the size", 1, 1, eight, one},
    };
    for (const auto& row : rows)
        EXPECT_FALSE(trellis::iconPixelsToRgba(row.width, row.height, row.bgra, row.mask)) << row.name;
}

// Pixel (x, y) starts at byte (y × width + x) × 4, so (16, 2) in a 32-wide image starts at byte
// 320.
std::array<std::uint8_t, 4> pixel(const trellis::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

TEST(DefaultWindowIcon, EmbeddedImageGives32By32Rgba) {
    auto icon = trellis::loadDefaultWindowIcon(quorvane::windowIconImage());
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 32u);
    EXPECT_EQ(icon->height, 32u);
    // 32 × 32 pixels × 4 bytes gives 4096.
    EXPECT_EQ(icon->rgba.size(), 4096u);
    // The artwork: transparent outside the rounded corner, the dark background
    // #040906 along the top edge, the mark #10B981 in the top layer's middle.
    using Px = std::array<std::uint8_t, 4>;
    EXPECT_EQ(pixel(*icon, 0, 0)[3], 0);
    EXPECT_EQ(pixel(*icon, 16, 2), (Px{0x04, 0x09, 0x06, 0xFF}));
    EXPECT_EQ(pixel(*icon, 16, 11), (Px{0x10, 0xB9, 0x81, 0xFF}));
}

TEST(DefaultWindowIcon, TheContextCarriesTheEmbeddedIcon) {
    const trellis::AppContext context = quorvane::generateAppContext({});
    ASSERT_TRUE(context.defaultWindowIcon.has_value());
    EXPECT_EQ(context.defaultWindowIcon->width, 32u);
    EXPECT_EQ(context.defaultWindowIcon->height, 32u);
    EXPECT_EQ(context.defaultWindowIcon->rgba, trellis::loadDefaultWindowIcon(quorvane::windowIconImage())->rgba);
}

TEST(DefaultWindowIcon, ScalesToTheRequestedSize) {
    // The same embedded bytes are decoded at 48 pixels, so the size comes from the argument rather
    // than from the image.
    auto icon = trellis::decodeWindowIcon(quorvane::windowIconImage(), 48);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 48u);
    EXPECT_EQ(icon->height, 48u);
    EXPECT_EQ(icon->rgba.size(), 48u * 48u * 4u);
}

TEST(DefaultWindowIcon, ImageWithoutAlphaIsOpaque) {
    // A 2x2 PPM: red, green / blue, white; it has no alpha channel at all.
    const std::string header = "P6\n2 2\n255\n";
    Bytes ppm(header.begin(), header.end());
    // Three bytes per pixel follow the header, and each output pixel gains alpha 255.
    ppm.insert(ppm.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    auto icon = trellis::decodeWindowIcon(ppm, 2);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->rgba, (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
}

TEST(DefaultWindowIcon, BrokenImagesGiveNoIcon) {
    const auto embedded = quorvane::windowIconImage();
    const Bytes whole(embedded.begin(), embedded.end());
    const Bytes garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    const Bytes truncated(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    // 33 bytes are the 8-byte PNG signature plus the 25-byte IHDR chunk (length, type, 13 data
    // bytes and CRC).
    const Bytes headerOnly(whole.begin(), whole.begin() + 33);  // signature and IHDR, no pixels
    Bytes corrupted = whole;
    // XOR from byte 60 up to 20 bytes before the end, so the header and the file's last 20 bytes
    // stay intact.
    for (std::size_t i = 60; i < corrupted.size() - 20; ++i) corrupted[i] ^= 0x5A;  // pixel data scrambled
    const std::pair<const char*, const Bytes*> rows[] = {
        {"empty", nullptr}, {"not an image", &garbage}, {"truncated", &truncated},
        {"header only", &headerOnly}, {"corrupted", &corrupted},
    };
    for (const auto& [name, bytes] : rows) {
        // A null entry becomes an empty span, so decoding is also tried on no bytes at all.
        const auto image = bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>{};
        EXPECT_FALSE(trellis::loadDefaultWindowIcon(image).has_value()) << name;
    }
    // A requested size of 0 gives no icon, even for a good image.
    EXPECT_FALSE(trellis::decodeWindowIcon(whole, 0).has_value()) << "size 0";
}

}  // namespace

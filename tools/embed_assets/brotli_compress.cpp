/*
 * Compresses a whole buffer in one call at maximum quality with the default window. The output is
 * sized from Brotli's worst-case bound, then shrunk to the size the encoder reports.
 */
#include "brotli_compress.h"

#include <brotli/encode.h>

namespace embed_assets {

std::optional<std::vector<std::uint8_t>> brotliCompress(std::string_view bytes) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), &size, out.data()))
        return std::nullopt;
    out.resize(size);
    return out;
}

}  // namespace embed_assets

/*
 * Serves the front end compiled into the program. get looks up a path and decompresses its Brotli
 * bytes afresh on every call. iterate hands out the stored compressed bytes. hashSources joins the
 * global CSP hashes with those of one page.
 */
#include <brotli/decode.h>

#include "lib/embedded_asset_set.h"

namespace quorvane {
namespace {

// Lets unique_ptr release the decoder on every return path.
struct DecoderFree {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// One Brotli stream into a new buffer; nothing when the data is not a whole,
// valid stream.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stored) {
    std::unique_ptr<BrotliDecoderState, DecoderFree> state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!state) return std::nullopt;
    // The first guess is four times the input plus 64, so 1000 stored bytes start with 4064; each
    // pass that runs out of output doubles it.
    std::vector<std::uint8_t> out(stored.size() * 4 + 64);
    std::size_t availableIn = stored.size();
    const std::uint8_t* nextIn = stored.data();
    std::size_t written = 0;
    for (;;) {
        std::size_t availableOut = out.size() - written;
        std::uint8_t* nextOut = out.data() + written;
        const auto result =
            BrotliDecoderDecompressStream(state.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        // Recomputed from nextOut, because the resize below can move the buffer and leave stale
        // pointers.
        written = static_cast<std::size_t>(nextOut - out.data());
        // Success with input left over means bytes trail the stream, and that falls through to the
        // rejection below.
        if (result == BROTLI_DECODER_RESULT_SUCCESS && availableIn == 0) break;
        // Covers corrupt data and truncated streams, since a stream that ends early reports that
        // it needs more input.
        if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
        out.resize(out.size() * 2);
    }
    out.resize(written);
    return out;
}

class EmbeddedAssetProvider final : public trellis::AssetProvider {
public:
    // The set holds only spans and function pointers, so this copy still refers to the same
    // constant tables.
    explicit EmbeddedAssetProvider(EmbeddedAssetSet set) : set_(set) {}

    void setup(trellis::App&) override {}

    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
        const EmbeddedAsset* asset = set_.findAsset(key);
        if (!asset) return std::nullopt;
        return decompress(asset->brotli);
    }

    void iterate(const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const override {
        // The visitor receives the compressed bytes, not decoded content.
        for (const auto& asset : set_.assetMap) visit(asset.path, asset.brotli);
    }

    std::vector<trellis::CspHashSource> hashSources(std::string_view htmlPath) const override {
        // The global hashes come first, then those of the page when it has an entry.
        std::vector<trellis::CspHashSource> sources(set_.globalCspHashes.begin(), set_.globalCspHashes.end());
        if (const PageCspHashes* page = set_.findPage(htmlPath))
            sources.insert(sources.end(), page->sources.begin(), page->sources.end());
        return sources;
    }

private:
    EmbeddedAssetSet set_;
};

}  // namespace

std::unique_ptr<trellis::AssetProvider> makeAssetProvider(EmbeddedAssetSet set) {
    return std::make_unique<EmbeddedAssetProvider>(set);
}

}  // namespace quorvane

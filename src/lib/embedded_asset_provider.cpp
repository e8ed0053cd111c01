#include <brotli/decode.h>

#include <algorithm>

#include "lib/embedded_asset_set.h"

namespace quorvane {
namespace {

class EmbeddedAssetProvider final : public trellis::AssetProvider {
public:
    explicit EmbeddedAssetProvider(EmbeddedAssetSet set) : set_(set) {}

    void setup(trellis::App&) override {}

    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
        auto it = std::find_if(set_.assetMap.begin(), set_.assetMap.end(), [&](auto& a) { return a.path == key; });
        if (it == set_.assetMap.end()) return std::nullopt;
        return decompress(it->brotli);
    }

    void iterate(const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const override {
        for (const auto& asset : set_.assetMap) visit(asset.path, asset.brotli);
    }

    std::vector<trellis::CspHashSource> hashSources(std::string_view htmlPath) const override {
        std::vector<trellis::CspHashSource> sources(set_.globalCspHashes.begin(), set_.globalCspHashes.end());
        for (const auto& page : set_.pageCspHashes)
            if (page.path == htmlPath) sources.insert(sources.end(), page.sources.begin(), page.sources.end());
        return sources;
    }

private:
    static std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stored) {
        std::vector<std::uint8_t> out;
        BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
        if (!state) return std::nullopt;
        std::size_t availableIn = stored.size();
        const std::uint8_t* nextIn = stored.data();
        BrotliDecoderResult result;
        do {
            std::uint8_t buffer[16384];
            std::size_t availableOut = sizeof buffer;
            std::uint8_t* nextOut = buffer;
            result = BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
            out.insert(out.end(), buffer, nextOut);
        } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
        BrotliDecoderDestroyInstance(state);
        if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
        return out;
    }

    EmbeddedAssetSet set_;
};

}  // namespace

std::unique_ptr<trellis::AssetProvider> makeAssetProvider(EmbeddedAssetSet set) {
    return std::make_unique<EmbeddedAssetProvider>(set);
}

}  // namespace quorvane

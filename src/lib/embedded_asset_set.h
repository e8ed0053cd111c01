#pragma once
// The front end compiled into the program: constant tables fixed at build time
// (tools/embed-assets), each map looked up through its generated perfect hash.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "trellis/assets.h"

namespace quorvane {

struct EmbeddedAsset {
    std::string_view path;
    std::span<const std::uint8_t> brotli;
};

struct PageCspHashes {
    std::string_view path;
    std::span<const trellis::CspHashSource> sources;
};

struct EmbeddedAssetSet {
    std::span<const EmbeddedAsset> assetMap;
    std::span<const trellis::CspHashSource> globalCspHashes;
    std::span<const PageCspHashes> pageCspHashes;
    // Exact-key lookups into assetMap and pageCspHashes; nullptr on a miss.
    const EmbeddedAsset* (*findAsset)(std::string_view path) = nullptr;
    const PageCspHashes* (*findPage)(std::string_view path) = nullptr;
};

// Defined by the generated tables of each flavour.
EmbeddedAssetSet embeddedAssetSet();

std::unique_ptr<trellis::AssetProvider> makeAssetProvider(EmbeddedAssetSet set);

}  // namespace quorvane

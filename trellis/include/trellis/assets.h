#pragma once
// What the shell needs of the embedded front end.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trellis {

class App;

struct CspHashSource {
    enum class Kind { Script, Style };
    Kind kind;
    std::string_view source;  // "'sha256-<base64>'"
};

class AssetProvider {
public:
    virtual ~AssetProvider() = default;

    virtual void setup(App& app) = 0;
    // The asset's bytes, decompressed; nothing on a miss or undecodable data.
    virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
    // Every stored asset with its bytes as stored (compressed).
    virtual void iterate(const std::function<void(std::string_view key, std::span<const std::uint8_t> stored)>& visit) const = 0;
    // Global sources first, then the page's own.
    virtual std::vector<CspHashSource> hashSources(std::string_view htmlPath) const = 0;
};

}  // namespace trellis

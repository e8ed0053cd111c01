#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace embed_assets {

// The bytes as one Brotli stream at the highest quality; nothing on failure.
std::optional<std::vector<std::uint8_t>> brotliCompress(std::string_view bytes);

}  // namespace embed_assets

#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trellis {

// Z85 (ZeroMQ base-85); the input length must be a multiple of 4.
std::optional<std::string> z85Encode(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> z85Decode(std::string_view text);

}  // namespace trellis

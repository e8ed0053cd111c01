#pragma once
// How deep page input and results nest. The JSON library reads any depth
// without recursion and frees any depth without it, but writes, copies and
// compares by recursion: a value nested deep enough would overflow the stack.
// Nothing nested deeper than the limit goes past the bridge.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace trellis {

// Far above any real call or result.
inline constexpr std::size_t kMaxNesting = 512;

// Whether the arrays and objects of a JSON text nest deeper than limit, in
// one pass that skips strings. Text that is no JSON is measured all the same.
bool textNestsDeeperThan(std::string_view text, std::size_t limit);

// The same for a value, without recursion.
bool valueNestsDeeperThan(const nlohmann::json& value, std::size_t limit);

}  // namespace trellis

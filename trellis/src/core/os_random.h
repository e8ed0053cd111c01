#pragma once
#include <cstdint>
#include <span>

namespace trellis {

// Fills the buffer from the operating system's random source; aborts if the
// source cannot be read (no safe fallback exists for keys and nonces).
void osRandomBytes(std::span<std::uint8_t> out);
std::uint64_t osRandomU64();

}  // namespace trellis

#pragma once
// The program's 32-pixel icon image (PNG), embedded at build time from the
// artwork; the shell decodes it into the default window icon.
#include <cstdint>
#include <span>

namespace quorvane {

std::span<const std::uint8_t> windowIconImage();

}  // namespace quorvane

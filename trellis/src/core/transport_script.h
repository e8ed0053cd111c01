#pragma once
// The script that every top-level document of a window gets before its own
// scripts: window.__TRELLIS__.invoke(cmd, args) → Promise.
#include <string>
#include <string_view>

namespace trellis {

inline constexpr std::string_view kMessageHandlerName = "trellis";

std::string transportScript(std::string_view invokeKey);

}  // namespace trellis

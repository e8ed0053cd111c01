#pragma once
// The transport that every top-level document of a window gets before its own
// scripts, in two halves: window.__TRELLIS__.invoke(cmd, args) → Promise in
// the page's world, and the half that holds the invoke key and posts to the
// message handler in the shell's own script world. No script of the page, nor
// of any frame in it, reaches that world, its handler or the key.
#include <string>
#include <string_view>

namespace trellis {

inline constexpr std::string_view kMessageHandlerName = "trellis";
inline constexpr std::string_view kShellWorldName = "trellis";

// For the page's world: holds no key.
std::string transportPageScript();
// For the shell's world only.
std::string transportShellScript(std::string_view invokeKey);

}  // namespace trellis

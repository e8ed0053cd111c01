#pragma once
#include <memory>
#include <vector>

#include "trellis/plugin.h"

namespace trellis {

// The shell's built-in modules, in registration order: "path", "event",
// "window", "webview", "app", "resources", "image", "menu", "tray", then the
// channel module.
std::vector<std::unique_ptr<Plugin>> makeCoreModules();

}  // namespace trellis

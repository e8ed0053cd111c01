#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "core/result_channel.h"
#include "modules/command_module.h"
#include "trellis/module.h"

namespace trellis {

// The shell's own version, reported by the app module's trellis_version.
inline constexpr std::string_view kTrellisVersion = "0.1.0";

std::unique_ptr<Module> makePathModule();
std::unique_ptr<Module> makeEventModule();
std::unique_ptr<Module> makeWindowModule();
std::unique_ptr<Module> makeWebviewModule();
std::unique_ptr<Module> makeAppModule();
std::unique_ptr<Module> makeResourcesModule();
std::unique_ptr<Module> makeImageModule();
std::unique_ptr<Module> makeMenuModule();
std::unique_ptr<Module> makeTrayModule();
// Hands out the large results that wait in the shell's channel.
std::unique_ptr<Module> makeChannelModule(ResultChannel& channel);

// The shell's built-in modules, in registration order: "path", "event",
// "window", "webview", "app", "resources", "image", "menu", "tray", then the
// channel module.
std::vector<std::unique_ptr<Module>> makeCoreModules(ResultChannel& channel);

}  // namespace trellis

#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "core/result_channel.h"
#include "modules/command_module.h"
#include "trellis/plugin.h"

namespace trellis {

// The shell's own version, reported by the app module's trellis_version.
inline constexpr std::string_view kTrellisVersion = "0.1.0";

// The channel module: hands out large results that wait in its channel.
class ChannelModule final : public CommandModule {
public:
    ChannelModule();
    ResultChannel& channel() { return channel_; }

private:
    ResultChannel channel_;
};

std::unique_ptr<Plugin> makePathModule();
std::unique_ptr<Plugin> makeEventModule();
std::unique_ptr<Plugin> makeWindowModule();
std::unique_ptr<Plugin> makeWebviewModule();
std::unique_ptr<Plugin> makeAppModule();
std::unique_ptr<Plugin> makeResourcesModule();
std::unique_ptr<Plugin> makeImageModule();
std::unique_ptr<Plugin> makeMenuModule();
std::unique_ptr<Plugin> makeTrayModule();

// The shell's built-in modules, in registration order: "path", "event",
// "window", "webview", "app", "resources", "image", "menu", "tray", then the
// channel module.
std::vector<std::unique_ptr<Plugin>> makeCoreModules();

}  // namespace trellis

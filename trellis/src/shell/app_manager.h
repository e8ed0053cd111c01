#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/backend.h"
#include "trellis/builder.h"

namespace trellis {

class AppManager final : public Application, public App {
public:
    static Result<std::unique_ptr<Application>> create(AppContext context, ModuleList extensionModules,
                                                       SetupHook setup, std::string invokeKey);

    int run() override;
    Window* webviewWindow(std::string_view label) override;

private:
    AppManager(AppContext context, SetupHook setup);
    Result<void> initializeModules(ModuleList extensionModules);
    void onReady();

    AppContext context_;
    SetupHook setup_;
    ResultChannel channel_;  // large results waiting for the channel module
    ModuleList modules_;     // core, channel, then extension modules
    std::unique_ptr<ShellBridge> bridge_;
    std::unique_ptr<Backend> backend_;  // its web views close their documents through the bridge as they go
};

}  // namespace trellis

/*
 * Declares the shell's application object, which is both an Application and an App and owns the
 * back end that runs its windows.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "trellis/builder.h"

namespace trellis {

class AppManager final : public Application, public App {
public:
    // The only way to build one, since the constructor is private; callers get it back as the
    // plain Application interface.
    static Result<std::unique_ptr<Application>> create(AppContext context,
                                                       std::vector<std::unique_ptr<Plugin>> extensionModules,
                                                       SetupHook setup, std::string invokeKey);

    int run() override;
    Window* webviewWindow(std::string_view label) override;

private:
    AppManager(AppContext context, SetupHook setup, std::string invokeKey);
    void onReady();

    AppContext context_;
    SetupHook setup_;
    std::string invokeKey_;
    std::vector<std::unique_ptr<Plugin>> modules_;
    std::unique_ptr<Backend> backend_;
};

}  // namespace trellis

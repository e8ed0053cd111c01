#pragma once
// Assembling and running the shell.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trellis/app.h"
#include "trellis/context.h"
#include "trellis/module.h"
#include "trellis/result.h"

namespace trellis {

using SetupHook = std::function<Result<void>(App&)>;

// A built shell, ready to run its event loop on the calling (main) thread.
class Application {
public:
    virtual ~Application() = default;
    // Runs until the last window closes; returns the loop's exit code.
    virtual int run() = 0;
};

class Builder {
public:
    // Draws the per-process invoke key; no modules, a setup hook that does nothing.
    static Builder makeDefault();

    // Replaces a module of the same name (removed first, the new one appended);
    // refuses the shell's reserved names.
    Result<void> addModule(std::unique_ptr<Module> module);
    void setup(SetupHook hook);

    const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }
    const std::string& invokeKey() const { return invokeKey_; }

    // Builds the shell from the context: app manager, event loop, core modules,
    // then the registered modules in order.
    Result<std::unique_ptr<Application>> build(AppContext context) &&;

private:
    Builder() = default;
    std::vector<std::unique_ptr<Module>> modules_;
    SetupHook setup_;
    std::string invokeKey_;
};

}  // namespace trellis

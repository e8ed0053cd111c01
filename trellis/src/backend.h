#pragma once
// The narrow interface between the app manager and the one back end.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/app.h"
#include "trellis/context.h"
#include "trellis/plugin.h"
#include "trellis/result.h"

namespace trellis {

// What a back end may read of the shell; owned by the app manager.
struct BackendEnv {
    const AppContext& context;
    const std::vector<std::unique_ptr<Plugin>>& modules;  // core, channel, then extension modules
    const std::string& invokeKey;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Result<void> createWindow(const WindowDefinition& definition) = 0;
    virtual Window* findWindow(std::string_view label) = 0;
    // Runs the event loop on the calling thread; onReady runs once, first.
    // Returns when the last window has closed.
    virtual int run(std::function<void()> onReady) = 0;
};

// Fails when the event loop cannot start (no display).
Result<std::unique_ptr<Backend>> makeGtkBackend(BackendEnv env);

}  // namespace trellis

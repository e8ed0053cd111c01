#pragma once
// Assembles the message bridge from the shell's context and modules.
#include <memory>

#include "backend.h"
#include "gtk/bridge_gtk.h"
#include "gtk/gtk_platform.h"

namespace trellis {

// The back end's share of the bridge: the checks, the desktop the modules act
// on, the objects pages hold, and the scripts every page gets.
class BridgeAssembly {
public:
    BridgeAssembly(const BackendEnv& env, std::function<std::vector<GtkWindowEntry>()> listWindows);
    BridgeHost& host() { return host_; }

private:
    GtkPlatform platform_;
    ResourceTable resources_;
    MessageBridge bridge_;
    BridgeHost host_;
};

}  // namespace trellis

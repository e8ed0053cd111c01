#pragma once
// The shell's side of the bridge that every web view shares: the checks a
// call goes through, the objects pages hold by id, and the scripts every
// top-level page gets.
#include <string>
#include <vector>

#include "core/message_bridge.h"
#include "trellis/context.h"
#include "trellis/resource_table.h"

namespace trellis {

class ShellBridge {
public:
    // The context, the modules and the channel outlive the bridge; the modules
    // are all registered and initialised.
    ShellBridge(const AppContext& context, const ModuleList& modules, std::string invokeKey, ResultChannel& channel);

    const MessageBridge& bridge() const { return bridge_; }
    ResourceTable& resources() { return resources_; }
    ResultChannel& channel() { return channel_; }
    // The transport's page half, then the modules' page scripts in order.
    const std::vector<std::string>& pageScripts() const { return pageScripts_; }
    // The transport's half that holds the invoke key, for the shell's own script world.
    const std::string& shellWorldScript() const { return shellWorldScript_; }

private:
    ResultChannel& channel_;
    MessageBridge bridge_;
    ResourceTable resources_;
    std::vector<std::string> pageScripts_;
    std::string shellWorldScript_;
};

}  // namespace trellis

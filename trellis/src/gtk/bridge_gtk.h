#pragma once
// Carries page calls of a web view to the message bridge and the replies back.
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "core/message_bridge.h"
#include "modules/resource_table.h"
#include "platform.h"

namespace trellis {

// What every web view's bridge shares; owned by the back end.
struct BridgeHost {
    const MessageBridge& bridge;
    Platform& platform;
    ResourceTable& resources;
    std::vector<std::string> scripts;  // the transport script, then the modules' page scripts in order
};

// Adds the scripts to every top-level document of the web view (not to frames)
// and answers its messages. Call before the web view loads anything; every web
// view a window shows needs it, each with a user content manager of its own:
// the manager's message signal does not say which web view sent a message.
void installBridge(WebKitWebView* webView, const std::string& windowLabel, BridgeHost& host);

}  // namespace trellis

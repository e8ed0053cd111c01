#pragma once
// The shell's side of the bridge that every web view shares: the checks a
// call goes through, the scripts every top-level page gets, and the lives of
// the documents that call.
#include <cstdint>
#include <string>
#include <vector>

#include "core/message_bridge.h"
#include "trellis/context.h"
#include "trellis/document_id.h"

namespace trellis {

class ShellBridge {
public:
    // The context, the modules and the channel outlive the bridge; the modules
    // are all registered and initialised.
    ShellBridge(const AppContext& context, const ModuleList& modules, std::string invokeKey, ResultChannel& channel);

    const MessageBridge& bridge() const { return bridge_; }
    // The transport's page half, then the modules' page scripts in order.
    const std::vector<std::string>& pageScripts() const { return pageScripts_; }
    // The transport's half that holds the invoke key, for the shell's own script world.
    const std::string& shellWorldScript() const { return shellWorldScript_; }

    // A document is shown in a web view: its identity, new to the process;
    // results may wait in the channel for it.
    DocumentId openDocument();
    // The document has gone (another committed in its view, or the view
    // went): what waits for it in the channel and what the modules keep for it
    // go, and results still on their way to it will reach no one.
    void closeDocument(DocumentId document);

private:
    const ModuleList& modules_;
    ResultChannel& channel_;
    MessageBridge bridge_;
    std::vector<std::string> pageScripts_;
    std::uint64_t lastDocument_ = 0;
    std::string shellWorldScript_;
};

}  // namespace trellis

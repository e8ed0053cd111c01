/*
 * Builds the shared bridge state from the modules and numbers documents. openDocument issues an id
 * and opens its slot in the channel. closeDocument closes that slot and tells every module the
 * document has gone.
 */
#include "shell/shell_bridge.h"

#include "core/transport_script.h"
#include "shell/asset_origin.h"

namespace trellis {
namespace {

std::vector<std::string> pageScriptsOf(const ModuleList& modules) {
    // The transport's page script always comes first. A module with an empty page script adds
    // nothing.
    std::vector<std::string> scripts{transportPageScript()};
    for (const auto& module : modules)
        if (!module->pageScript().empty()) scripts.emplace_back(module->pageScript());
    return scripts;
}

}  // namespace

ShellBridge::ShellBridge(const AppContext& context, const ModuleList& modules, std::string invokeKey,
                         ResultChannel& channel)
    : modules_(modules),
      channel_(channel),
      bridge_(context.permissionAuthority, modules, invokeKey, assetOriginRules(context), channel),
      pageScripts_(pageScriptsOf(modules)), shellWorldScript_(transportShellScript(invokeKey)) {}

DocumentId ShellBridge::openDocument() {
    // Because of the pre-increment, the first id is 1 and 0 is never issued.
    const DocumentId document{++lastDocument_};
    channel_.open(document);
    return document;
}

void ShellBridge::closeDocument(DocumentId document) {
    channel_.close(document);
    for (const auto& module : modules_) module->documentGone(document);
}

}  // namespace trellis

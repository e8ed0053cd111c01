/*
 * Builds the back end's share of the message bridge: the GTK platform over the window list, a
 * MessageBridge set up from the BackendEnv, and a BridgeHost that ties the bridge, platform,
 * resource table and page scripts together. The bridge's lookups capture the env and its
 * permission authority by reference, so both must outlive the assembly. The header declares host_
 * after the three members it refers to, so they are constructed before it.
 */
#include "gtk/bridge_setup.h"

#include "core/transport_script.h"
#include "gtk/gtk_window.h"
#include "modules/core_modules.h"

namespace trellis {
namespace {

// Searches linearly and returns the first module with that name, or nullptr when none has it.
Plugin* findModule(const BackendEnv& env, std::string_view name) {
    for (const auto& module : env.modules)
        if (module->name() == name) return module.get();
    return nullptr;
}

// The GTK back end serves the asset origin as trellis://localhost, and the
// scheme's ".localhost" host counts as local like any registered scheme.
OriginRules originRules(const AppContext& context) {
    OriginRules rules;
    rules.assetScheme = kAssetScheme;
    rules.assetHost = "localhost";
    rules.customSchemes = {kAssetScheme};
    // The frontend base is set only when the frontend is served from a URL; otherwise it keeps its
    // default.
    if (const auto* url = std::get_if<FrontendUrl>(&context.config.buildSettings.frontendSource))
        rules.frontendBase = url->url;
    return rules;
}

BridgeEnv bridgeEnv(const BackendEnv& env) {
    const AccessAuthority& authority = env.context.permissionAuthority;
    BridgeEnv bridge;
    bridge.invokeKey = env.invokeKey;
    bridge.origins = originRules(env.context);
    // Captures the authority by reference, so each check reads its current state rather than a
    // copy.
    bridge.lookup = [&authority](std::string_view identifier, std::string_view window, std::string_view webview,
                                 const CallerOrigin& origin) {
        return authority.lookup(identifier, window, webview, origin);
    };
    // Read once, when the bridge is assembled.
    bridge.hasAppManifest = authority.hasAppManifest();
    bridge.findModule = [&env](std::string_view name) { return findModule(env, name); };
    // Points into the authority's map, or gives nullptr when the module has no global scope.
    bridge.globalScope = [&authority](std::string_view module) -> const ScopeLists* {
        auto entry = authority.globalScopes().find(module);
        return entry == authority.globalScopes().end() ? nullptr : &entry->second;
    };
    bridge.commandScope = [&authority](std::uint64_t key) -> const ScopeLists* {
        auto entry = authority.commandScopes().find(key);
        return entry == authority.commandScopes().end() ? nullptr : &entry->second;
    };
    // Set only when a module under the channel name exists and really is a ChannelModule;
    // otherwise the field keeps its default.
    if (auto* channel = dynamic_cast<ChannelModule*>(findModule(env, kChannelModuleName)))
        bridge.channel = &channel->channel();
    return bridge;
}

std::vector<std::string> pageScripts(const BackendEnv& env) {
    // The transport script always comes first, followed by module scripts in module order. Modules
    // whose script is empty are skipped.
    std::vector<std::string> scripts{transportScript(env.invokeKey)};
    for (const auto& module : env.modules)
        if (!module->pageScript().empty()) scripts.emplace_back(module->pageScript());
    return scripts;
}

}  // namespace

BridgeAssembly::BridgeAssembly(const BackendEnv& env, std::function<std::vector<GtkWindowEntry>()> listWindows)
    : platform_(env.context, std::move(listWindows)),
      bridge_(bridgeEnv(env)),
      host_{bridge_, platform_, resources_, pageScripts(env)} {}

}  // namespace trellis

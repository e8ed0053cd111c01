/*
 * Builds the FileScope a call's file access is checked against, combining command scopes, a global
 * scope list, the permission authority's run-time state for the "fs" module and the app's config
 * identifier.
 */
#include "modules/fs_scope_of.h"

#include "trellis/call_site.h"

namespace trellis {
namespace {

FileScope scopeFrom(const Invocation& call, const std::vector<const ScopeLists*>& commandScopes,
                    const ScopeLists* globalScope) {
    const AppContext& context = call.site.platform.context();
    return FileScope::make(commandScopes, globalScope, context.permissionAuthority.globalScopeState(kFsModuleName),
                           context.config.identifier);
}

}  // namespace

FileScope fsScopeOf(const Invocation& call) { return scopeFrom(call, call.commandScopes, call.globalScope); }

FileScope fsGlobalScope(const Invocation& call) {
    const auto& scopes = call.site.platform.context().permissionAuthority.globalScopes();
    auto entry = scopes.find(kFsModuleName);
    // No command scopes are passed, and a missing "fs" global entry is passed as null.
    return scopeFrom(call, {}, entry == scopes.end() ? nullptr : &entry->second);
}

}  // namespace trellis

/*
 * Turns an access authority into ordered JSON for the dump tool. authorityJson walks the
 * catalogues, the allow and deny grant tables, the command and global scope lists, and the
 * manifest flag, and hands each part to a helper in the anonymous namespace. Optional rule fields
 * go through putIfPresent, so an absent one leaves no key, while every grant always carries a
 * scopeKey. Keys go in the order the source containers iterate, and ordered_json keeps that order
 * in the output.
 */
#include "context_json.h"

#include <string>

namespace contextdump {
namespace {

using Json = nlohmann::ordered_json;

template <class T>
void putIfPresent(Json& out, const char* key, const std::optional<T>& value) {
    // The value is converted through nlohmann's conversion for T. An empty optional adds no key at
    // all rather than a null.
    if (value) out[key] = *value;
}

Json groupJson(const trellis::PermissionGroup& group) {
    return {{"identifier", group.identifier}, {"description", group.description}, {"members", group.members}};
}

Json ruleJson(const trellis::PermissionRule& rule) {
    Json out{{"identifier", rule.identifier},
             {"commandsAllow", rule.commandsAllow},
             {"commandsDeny", rule.commandsDeny}};
    putIfPresent(out, "description", rule.description);
    putIfPresent(out, "scopeAllow", rule.scopeAllow);
    putIfPresent(out, "scopeDeny", rule.scopeDeny);
    putIfPresent(out, "platforms", rule.platforms);
    putIfPresent(out, "version", rule.version);
    return out;
}

Json catalogueJson(const trellis::PermissionManifest& catalogue) {
    Json out = Json::object();
    if (catalogue.defaultSet) out["defaultSet"] = groupJson(*catalogue.defaultSet);
    putIfPresent(out, "globalScopeSchema", catalogue.globalScopeSchema);
    out["permissions"] = Json::object();
    // Rules are keyed by identifier, so a later rule with the same identifier overwrites an
    // earlier one and the object holds one entry per identifier.
    for (const auto& rule : catalogue.permissions) out["permissions"][rule.identifier] = ruleJson(rule);
    out["permissionSets"] = Json::object();
    for (const auto& set : catalogue.permissionSets) out["permissionSets"][set.identifier] = groupJson(set);
    return out;
}

Json patternsJson(const std::vector<trellis::GlobPattern>& patterns) {
    Json out = Json::array();
    for (const auto& pattern : patterns) out.push_back(pattern.text());
    return out;
}

Json contextJson(const trellis::GrantContext& context) {
    // A local context is written as the bare string "local", and a remote one as an object
    // {"remote": pattern text}.
    if (std::holds_alternative<trellis::LocalContext>(context)) return "local";
    return {{"remote", std::get<trellis::RemoteContext>(context).urlPattern.text()}};
}

Json grantTableJson(const trellis::GrantTable& table) {
    Json out = Json::object();
    for (const auto& [id, grants] : table) {
        Json list = Json::array();
        for (const auto& grant : grants)
            list.push_back({{"context", contextJson(grant.context)},
                            {"windowPatterns", patternsJson(grant.windowPatterns)},
                            {"webviewPatterns", patternsJson(grant.webviewPatterns)},
                            {"scopeKey", grant.scopeKey ? Json(*grant.scopeKey) : Json(nullptr)}});
        out[id] = std::move(list);
    }
    return out;
}

Json scopeListsJson(const trellis::ScopeLists& lists) { return {{"allow", lists.allow}, {"deny", lists.deny}}; }

}  // namespace

Json authorityJson(const trellis::AccessAuthority& authority) {
    Json out;
    out["catalogues"] = Json::object();
    for (const auto& [name, catalogue] : authority.catalogues()) out["catalogues"][name] = catalogueJson(catalogue);
    out["allowGrants"] = grantTableJson(authority.allowGrants());
    out["denyGrants"] = grantTableJson(authority.denyGrants());
    out["commandScopes"] = Json::object();
    for (const auto& [key, lists] : authority.commandScopes())
        out["commandScopes"][std::to_string(key)] = scopeListsJson(lists);
    out["globalScopes"] = Json::object();
    for (const auto& [module, lists] : authority.globalScopes()) out["globalScopes"][module] = scopeListsJson(lists);
    out["hasAppManifest"] = authority.hasAppManifest();
    return out;
}

}  // namespace contextdump

#include "manifest/permissions/catalogue_parts.h"

#include <algorithm>

namespace quorvane::manifest {
namespace {

std::string ruleIdentifier(std::string_view prefix, std::string_view command) {
    std::string identifier(prefix);
    identifier += command;
    std::replace(identifier.begin() + prefix.size(), identifier.end(), '_', '-');
    return identifier;
}

}  // namespace

trellis::ScopeValue scopeValue(std::string_view pattern) {
    trellis::ScopeValue value = trellis::ScopeValue::object();
    value["path"] = pattern;
    return value;
}

std::vector<trellis::ScopeValue> scopeValues(Names patterns) {
    std::vector<trellis::ScopeValue> values;
    values.reserve(patterns.size());
    for (auto pattern : patterns) values.push_back(scopeValue(pattern));
    return values;
}

trellis::PermissionGroup permissionGroup(std::string_view identifier, Names members) {
    return {std::string(identifier), std::string(), {members.begin(), members.end()}};
}

void addNamingRules(trellis::OrderedMap<trellis::PermissionRule>& rules, Names commands) {
    for (auto command : commands) addEntry(rules, {ruleIdentifier("allow-", command), {std::string(command)}, {}});
    for (auto command : commands) addEntry(rules, {ruleIdentifier("deny-", command), {}, {std::string(command)}});
}

trellis::PermissionManifest ruleFormedCatalogue(Names commands, Names defaultMembers) {
    trellis::PermissionManifest catalogue;
    catalogue.defaultSet = permissionGroup("default", defaultMembers);
    addNamingRules(catalogue.permissions, commands);
    return catalogue;
}

}  // namespace quorvane::manifest

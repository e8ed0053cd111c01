/*
 * Helpers the catalogue files build permission catalogues from: string joining, {"path": pattern}
 * scope values, permission groups and an allow/deny rule pair per command. ruleFormedCatalogue
 * joins them, setting the default group from the given member names and then adding two naming
 * rules for every command.
 */
#include "manifest/permissions/catalogue_parts.h"

#include <algorithm>

namespace quorvane::manifest {
namespace {

std::string ruleIdentifier(std::string_view prefix, std::string_view command) {
    std::string identifier = joined({prefix, command});
    // Only the part after the prefix is rewritten, so "allow-" plus "emit_to" becomes
    // "allow-emit-to".
    std::replace(identifier.begin() + static_cast<std::ptrdiff_t>(prefix.size()), identifier.end(), '_', '-');
    return identifier;
}

// A list of one command, built in place (a braced list would copy it).
std::vector<std::string> onlyCommand(std::string_view command) {
    std::vector<std::string> commands;
    commands.emplace_back(command);
    return commands;
}

}  // namespace

// Summing the sizes first lets one reserve cover the whole result; with no parts or only empty
// parts, the result is the empty string.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (auto part : parts) size += part.size();
    std::string out;
    out.reserve(size);
    for (auto part : parts) out += part;
    return out;
}

trellis::ScopeValue scopeValue(std::string pattern) {
    trellis::ScopeValue value = trellis::ScopeValue::object();
    value["path"] = std::move(pattern);
    return value;
}

std::vector<trellis::ScopeValue> scopeValues(Names patterns) {
    std::vector<trellis::ScopeValue> values;
    values.reserve(patterns.size());
    for (auto pattern : patterns) values.push_back(scopeValue(std::string(pattern)));
    return values;
}

trellis::PermissionGroup permissionGroup(std::string_view identifier, Names members) {
    // The middle member is the group's description, left empty; the members are copied into owned
    // strings.
    return {std::string(identifier), std::string(), {members.begin(), members.end()}};
}

void addNamingRules(trellis::IdentifierMap<trellis::PermissionRule>& rules, Names commands) {
    // Room for two rules per command is reserved before any insert; all "allow-" rules go in
    // first, then all "deny-" rules.
    rules.reserve(rules.size() + 2 * commands.size());
    for (auto command : commands)
        rules.insert({.identifier = ruleIdentifier("allow-", command), .commandsAllow = onlyCommand(command)});
    for (auto command : commands)
        rules.insert({.identifier = ruleIdentifier("deny-", command), .commandsDeny = onlyCommand(command)});
}

trellis::PermissionManifest ruleFormedCatalogue(Names commands, Names defaultMembers) {
    trellis::PermissionManifest catalogue;
    catalogue.defaultSet = permissionGroup("default", defaultMembers);
    addNamingRules(catalogue.permissions, commands);
    return catalogue;
}

}  // namespace quorvane::manifest

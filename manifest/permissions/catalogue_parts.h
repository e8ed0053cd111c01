#pragma once
// Building blocks shared by the catalogue files.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/permissions.h"

namespace quorvane::manifest {

using Names = std::span<const std::string_view>;

// The parts one after another, in one allocation at most.
std::string joined(std::initializer_list<std::string_view> parts);

// {"path": pattern}: the form of every scope value.
trellis::ScopeValue scopeValue(std::string pattern);
std::vector<trellis::ScopeValue> scopeValues(Names patterns);

// A set with the empty description.
trellis::PermissionGroup permissionGroup(std::string_view identifier, Names members);

// For each command X: "allow-X" allowing X alone and "deny-X" denying it
// alone, X written with '-' for '_'.
void addNamingRules(trellis::IdentifierMap<trellis::PermissionRule>& rules, Names commands);

// A catalogue of rule-formed rules only, with its default set.
trellis::PermissionManifest ruleFormedCatalogue(Names commands, Names defaultMembers);

// One catalogue each; the table assembles them.
trellis::PermissionManifest coreCatalogue();
trellis::PermissionManifest appCatalogue();
trellis::PermissionManifest eventCatalogue();
trellis::PermissionManifest imageCatalogue();
trellis::PermissionManifest menuCatalogue();
trellis::PermissionManifest pathCatalogue();
trellis::PermissionManifest resourcesCatalogue();
trellis::PermissionManifest trayCatalogue();
trellis::PermissionManifest webviewCatalogue();
trellis::PermissionManifest windowCatalogue();
trellis::PermissionManifest deepLinkCatalogue();
trellis::PermissionManifest dialogCatalogue();
trellis::PermissionManifest fsCatalogue();
trellis::PermissionManifest notificationCatalogue();
trellis::PermissionManifest shellCatalogue();

}  // namespace quorvane::manifest

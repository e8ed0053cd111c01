// The permission sets of the file-access catalogue and the catalogue itself.
#include <vector>

#include "manifest/permissions/catalogue_parts.h"
#include "manifest/permissions/fs_parts.h"

namespace quorvane::manifest {
namespace {

using Name = std::string_view;

// Six sets per base directory D: "allow-D<suffix>" = {access, "scope-D<scope suffix>"}.
struct PerDirectoryKind {
    // Appended to "allow-D" to name the set.
    Name suffix;
    // The first member, an access permission from the file-access permissions.
    Name access;
    // Appended to "scope-D"; empty gives the plain scope-D.
    Name scopeSuffix;
};
// For directory "home", the entry "-read-recursive" gives allow-home-read-recursive = {read-all,
// scope-home-recursive}. The two meta kinds use the -index scope, not the plain scope.
constexpr PerDirectoryKind kPerDirectoryKinds[] = {
    {"-meta", "read-meta", "-index"},
    {"-meta-recursive", "read-meta", "-recursive"},
    {"-read", "read-all", ""},
    {"-read-recursive", "read-all", "-recursive"},
    {"-write", "write-all", ""},
    {"-write-recursive", "write-all", "-recursive"},
};

struct NamedSet {
    Name identifier;
    // A vector rather than a fixed array, so this table cannot be constexpr.
    std::vector<Name> members;
};
const NamedSet kNamedSets[] = {
    {"create-app-specific-dirs", {"allow-mkdir", "scope-app-index"}},
    {"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}},
    {"read-app-specific-dirs-recursive",
     {"allow-read-dir", "allow-read-file", "allow-read-text-file", "allow-read-text-file-lines",
      "allow-read-text-file-lines-next", "allow-exists", "scope-app-recursive"}},
    {"write-all",
     {"allow-mkdir", "allow-create", "allow-copy-file", "allow-remove", "allow-rename", "allow-truncate",
      "allow-ftruncate", "allow-write", "allow-write-file", "allow-write-text-file"}},
    {"write-files",
     {"allow-create", "allow-copy-file", "allow-remove", "allow-rename", "allow-truncate", "allow-ftruncate",
      "allow-write", "allow-write-file", "allow-write-text-file"}},
};

// Each name here is the identifier of an entry in kNamedSets.
constexpr Name kDefault[] = {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"};

}  // namespace

// Builds 25 directories × 6 kinds = 150 per-directory sets, then the 5 named sets, for 155 in all.
trellis::IdentifierMap<trellis::PermissionGroup> fsPermissionSets() {
    trellis::IdentifierMap<trellis::PermissionGroup> sets;
    // Reserves the exact final count, so the inserts never grow the map.
    sets.reserve(std::size(kFsBaseDirectories) * std::size(kPerDirectoryKinds) + std::size(kNamedSets));
    for (auto directory : kFsBaseDirectories) {
        for (const auto& kind : kPerDirectoryKinds) {
            std::vector<std::string> members;
            // Each per-directory set has exactly two members: an access permission and a scope.
            members.reserve(2);
            members.emplace_back(kind.access);
            // For example "scope-" + "appdata" + "-recursive" gives scope-appdata-recursive.
            members.push_back(joined({"scope-", directory, kind.scopeSuffix}));
            // The set's second field is left as an empty string.
            sets.insert({joined({"allow-", directory, kind.suffix}), std::string(), std::move(members)});
        }
    }
    for (const auto& named : kNamedSets) sets.insert(permissionGroup(named.identifier, named.members));
    return sets;
}

trellis::PermissionManifest fsCatalogue() {
    trellis::PermissionManifest catalogue;
    // The default set is assembled from kDefault by the permissionGroup helper.
    catalogue.defaultSet = permissionGroup("default", kDefault);
    // The permissions come from fs_permissions.cpp, and the sets are built just below, so the
    // catalogue joins both halves.
    catalogue.permissions = fsPermissions();
    catalogue.permissionSets = fsPermissionSets();
    return catalogue;
}

}  // namespace quorvane::manifest

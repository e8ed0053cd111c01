#pragma once
// The two halves of the file-access catalogue: its permissions and its sets.
#include <string_view>

#include "trellis/permissions.h"

namespace quorvane::manifest {

// The base directories of the scope permissions and the per-directory sets, in map order.
inline constexpr std::string_view kFsBaseDirectories[] = {
    "app",   "appcache", "appconfig", "appdata", "applocaldata", "applog",  "audio",    "cache",    "config",
    "data",  "desktop",  "document",  "download", "exe",         "font",    "home",     "localdata", "log",
    "picture", "public", "resource",  "runtime",  "temp",        "template", "video",
};

trellis::IdentifierMap<trellis::PermissionRule> fsPermissions();
trellis::IdentifierMap<trellis::PermissionGroup> fsPermissionSets();

}  // namespace quorvane::manifest

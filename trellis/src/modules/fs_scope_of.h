#pragma once
// The file-access scope a command runs under: its grants' command scopes, the
// "fs" global scope and the module's run-time scope.
#include "core/file_scope.h"
#include "trellis/module.h"

namespace trellis {

inline constexpr std::string_view kFsModuleName = "fs";

// For commands of the "fs" module itself.
FileScope fsScopeOf(const Invocation& call);
// For other modules that read files a page names: the "fs" global scope.
FileScope fsGlobalScope(const Invocation& call);

}  // namespace trellis

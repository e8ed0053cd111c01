#pragma once
// Reading and making what the file-access scope admitted, through the
// descriptor it was opened as, so what is used is what was checked.
#include <string>
#include <string_view>

#include "core/path_lookup.h"
#include "trellis/result.h"

namespace trellis {

// "failed to <what> <path>: <the system's text for error>".
Error systemError(std::string_view what, const std::filesystem::path& path, int error);

// The existing object opened again with flags (O_RDONLY and the like). A pipe
// or device does not block the opening; what fails is an error about what.
Result<UniqueFd> reopen(const OpenedPath& path, int flags, std::string_view what);

// All bytes of the file.
Result<std::string> readWhole(const OpenedPath& path);

// Makes the missing folders, each relative to the one before. Without
// recursive only the last may be missing; with it, a folder that is there
// already is no error.
Result<void> makeFolders(const OpenedPath& path, bool recursive);

}  // namespace trellis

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

// The most that a page's command reads of a file at once. A read file
// reaches the page as one JSON text of up to four characters a byte and then
// as an array of numbers: measured (bench/file_read), each MiB read costs the
// UI and web processes together some 35 MiB at their peaks, so 64 MiB already
// asks well over 2 GB of the machine.
inline constexpr std::size_t kMaxWholeRead = std::size_t{64} << 20;

// All bytes of the file, or an error when it holds more than maxBytes: a
// file that large, or a device or pipe that never ends, is not read in full.
Result<std::string> readWhole(const OpenedPath& path, std::size_t maxBytes = kMaxWholeRead);

// Makes the missing folders, each relative to the one before. Without
// recursive only the last may be missing; with it, a folder that is there
// already is no error.
Result<void> makeFolders(const OpenedPath& path, bool recursive);

}  // namespace trellis

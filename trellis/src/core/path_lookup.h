#pragma once
// Where a path leads on disk, looked up by descriptor: the deepest object on
// the way that exists, held open, and the names below it that do not exist.
#include <filesystem>
#include <string>
#include <vector>

#include "core/unique_fd.h"
#include "trellis/result.h"

namespace trellis {

struct OpenedPath {
    UniqueFd fd;                       // O_PATH descriptor of the deepest existing object
    std::filesystem::path location;    // its real location, as the kernel names it
    std::vector<std::string> missing;  // plain names below it that do not exist (yet)

    bool exists() const { return missing.empty(); }
    // Where the path leads: the location and the missing names.
    std::filesystem::path target() const;
};

// The names of path after its root, without "." and empty ones.
std::vector<std::string> pathNames(const std::filesystem::path& path);

// What /proc calls the descriptor: opening it opens the very object again.
std::string descriptorLink(int fd);

// A folder the configuration names (absolute): links on its way are followed
// wherever they lead.
Result<OpenedPath> lookUpFolder(const std::filesystem::path& folder);

// names walked beneath from's object: ".." and links cannot leave it. Below a
// from that does not exist, only plain names can follow.
Result<OpenedPath> lookUpBeneath(OpenedPath from, const std::vector<std::string>& names);

}  // namespace trellis

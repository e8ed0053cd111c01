#pragma once
// Opening a path beneath a folder descriptor, so that neither ".." nor a
// symbolic link leads out of the folder: how a path a page sends is looked up
// inside an allowed folder.
#include <string>

#include "core/unique_fd.h"

namespace trellis {

// An O_PATH descriptor, or the errno of the failure.
struct OpenResult {
    UniqueFd fd;
    int error = 0;
};

// Opens relative beneath folder, following the links that stay beneath it:
// ".." above the folder, an absolute path and an absolute link fail with
// EXDEV; /proc's magic links are not followed. Uses openat2, and walkBeneath
// where the kernel has no openat2.
OpenResult openBeneath(int folder, const std::string& relative);

// The same by hand: one name at a time, opened with O_NOFOLLOW, relative links
// read and walked in their place.
OpenResult walkBeneath(int folder, const std::string& relative);

}  // namespace trellis

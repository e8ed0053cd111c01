/*
 * Reads and creates files through an OpenedPath. Its descriptor refers to the target when the
 * target exists, and otherwise to the folder below which its missing names lie. reopen opens the
 * existing target afresh through its descriptor link. readWhole reads the target up to a byte
 * limit. makeFolders creates the missing names one by one, each below the descriptor of the one
 * before. Every failure becomes an Error naming the operation, the path and the strerror text.
 */
#include "core/descriptor_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace trellis {

Error systemError(std::string_view what, const std::filesystem::path& path, int error) {
    // For example, "failed to open file /x/y: " followed by the system's text for the error.
    return Error{"failed to " + std::string(what) + " " + path.string() + ": " + std::strerror(error)};
}

Result<UniqueFd> reopen(const OpenedPath& path, int flags, std::string_view what) {
    // A missing target is reported as ENOENT against the full target path.
    if (!path.exists()) return systemError(what, path.target(), ENOENT);
    // O_NONBLOCK keeps opening a FIFO from blocking; O_CLOEXEC keeps the descriptor out of child
    // processes.
    UniqueFd fd(open(descriptorLink(path.fd.get()).c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) return systemError(what, path.location, errno);
    return fd;
}

Result<std::string> readWhole(const OpenedPath& path, std::size_t maxBytes) {
    auto fd = TRELLIS_TRY(reopen(path, O_RDONLY, "open file"));
    const auto tooLarge = [&] {
        Error error = systemError("read file", path.location, EFBIG);
        error.message += " (more than " + std::to_string(maxBytes) + " bytes)";
        return error;
    };
    std::string bytes;
    struct stat status {};
    // A regular file's size is checked before any read; pipes and other sources rely on the limit
    // in the loop.
    if (fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode)) {
        if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) return tooLarge();
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    char chunk[64 * 1024];
    for (;;) {
        // One byte past the limit tells a source that goes on from one that ends there.
        const std::size_t wanted = std::min(sizeof chunk, maxBytes + 1 - bytes.size());
        const ssize_t count = read(fd.get(), chunk, wanted);
        if (count == 0) return bytes;
        if (count > 0) bytes.append(chunk, static_cast<std::size_t>(count));
        else if (errno != EINTR) return systemError("read file", path.location, errno);
        if (bytes.size() > maxBytes) return tooLarge();
    }
}

Result<void> makeFolders(const OpenedPath& path, bool recursive) {
    constexpr std::string_view kWhat = "create directory";
    if (path.exists()) {
        struct stat status {};
        // An existing directory counts as done only when recursive; otherwise any existing target
        // is EEXIST.
        if (recursive && fstat(path.fd.get(), &status) == 0 && S_ISDIR(status.st_mode)) return success();
        return systemError(kWhat, path.location, EEXIST);
    }
    // For a/b/c where only a exists, two names are missing, which needs recursive.
    if (path.missing.size() > 1 && !recursive) return systemError(kWhat, path.target(), ENOENT);
    UniqueFd made;
    std::filesystem::path location = path.location;
    for (const auto& name : path.missing) {
        const int parent = made.valid() ? made.get() : path.fd.get();
        location /= name;
        // In recursive mode a folder that appeared meanwhile is accepted; the 0777 mode is
        // narrowed by the umask.
        if (mkdirat(parent, name.c_str(), 0777) != 0 && !(recursive && errno == EEXIST))
            return systemError(kWhat, location, errno);
        // Entered without following links: a folder swapped for a link meanwhile is not followed.
        UniqueFd next(openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) return systemError(kWhat, location, errno);
        // Each created folder becomes the parent for the next name.
        made = std::move(next);
    }
    return success();
}

}  // namespace trellis

/*
 * Opens a path beneath a folder descriptor with openat2, or by a walk done by hand once the kernel
 * has answered ENOSYS; a process-wide flag then makes the walk the only way. The walk keeps a
 * queue of names still to resolve and a stack of the folders entered. ".." pops the stack, and a
 * relative link's target is split and put in front of the remaining names. Every failure comes
 * back as an errno in OpenResult.
 */
#include "core/open_beneath.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <vector>

namespace trellis {
namespace {

constexpr int kPathFlags = O_PATH | O_CLOEXEC;
// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;
// openat2 refuses a lookup that a rename raced (EAGAIN) and asks to be tried again.
constexpr int kRaceRetries = 8;

OpenResult failure(int error) { return {UniqueFd(), error}; }

// Tries up to kRaceRetries + 1 times: with 8, the ninth EAGAIN in a row is returned as the
// failure, and any other errno is returned at once.
OpenResult openat2Beneath(int folder, const std::string& relative) {
    open_how how{};
    how.flags = kPathFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (int attempt = 0;; ++attempt) {
        const long fd = syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how);
        if (fd >= 0) return {UniqueFd(static_cast<int>(fd)), 0};
        if (errno != EAGAIN || attempt == kRaceRetries) return failure(errno);
    }
}

// Puts the names of path in front of the names still to walk.
void walkNext(std::deque<std::string>& names, const std::string& path) {
    // Empty names are kept here and skipped later by the walk: "a//b/" splits into "a", "", "b",
    // "".
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t slash = path.find('/', from);
        parts.push_back(path.substr(from, slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    // Inserted before the front, a link's names are resolved next, ahead of the rest: "l/c", with
    // l pointing to "x/y", walks x, y, c.
    names.insert(names.begin(), parts.begin(), parts.end());
}

}  // namespace

OpenResult openBeneath(int folder, const std::string& relative) {
    static std::atomic<bool> kernelHasOpenat2{true};
    if (kernelHasOpenat2.load(std::memory_order_relaxed)) {
        OpenResult opened = openat2Beneath(folder, relative);
        if (opened.error != ENOSYS) return opened;
        kernelHasOpenat2.store(false, std::memory_order_relaxed);
    }
    return walkBeneath(folder, relative);
}

OpenResult walkBeneath(int folder, const std::string& relative) {
    if (relative.size() >= PATH_MAX) return failure(ENAMETOOLONG);
    if (relative.starts_with('/')) return failure(EXDEV);
    std::deque<std::string> names;
    walkNext(names, relative);
    std::vector<UniqueFd> entered;  // the folders walked into below folder, innermost last
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // With no folder entered, ".." would leave folder itself.
            if (entered.empty()) return failure(EXDEV);
            entered.pop_back();
            continue;
        }
        // O_NOFOLLOW with O_PATH opens a link itself rather than its target, so fstat sees the
        // link and the kernel never follows it.
        UniqueFd next(openat(entered.empty() ? folder : entered.back().get(), name.c_str(), kPathFlags | O_NOFOLLOW));
        struct stat status {};
        if (!next.valid() || fstat(next.get(), &status) != 0) return failure(errno);
        if (S_ISLNK(status.st_mode)) {
            // The count runs across the whole walk, so a cycle of links ends with ELOOP after 40.
            if (++links > kMaxLinks) return failure(ELOOP);
            // The link that was opened, not whatever the name holds by now.
            std::string target(PATH_MAX, '\0');
            const ssize_t length = readlinkat(next.get(), "", target.data(), target.size());
            if (length < 0) return failure(errno);
            target.resize(static_cast<std::size_t>(length));
            if (target.starts_with('/')) return failure(EXDEV);
            walkNext(names, target);
            continue;
        }
        if (!S_ISDIR(status.st_mode) && !names.empty()) return failure(ENOTDIR);
        entered.push_back(std::move(next));
    }
    // Names that all cancel out, as in "a/..", give a new descriptor for folder itself.
    if (!entered.empty()) return {std::move(entered.back()), 0};
    UniqueFd self(openat(folder, ".", kPathFlags));
    const int error = self.valid() ? 0 : errno;
    return {std::move(self), error};
}

}  // namespace trellis

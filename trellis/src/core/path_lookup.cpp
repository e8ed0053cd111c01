/*
 * Resolves a path to a descriptor for its deepest existing entry, plus the names beyond it that do
 * not exist yet, with that descriptor's location as the kernel reports it through /proc/self/fd.
 * lookUpFolder starts from the root and opens freely. lookUpBeneath continues from an earlier
 * OpenedPath through openBeneath, so its names cannot lead out of it. When the whole path does not
 * open, lookUp halves its way to the longest prefix that does.
 */
#include "core/path_lookup.h"

#include <fcntl.h>
#include <limits.h>

#include <cerrno>
#include <cstring>

#include "core/open_beneath.h"

namespace trellis {
namespace {

namespace fs = std::filesystem;

using Opener = OpenResult (*)(int folder, const std::string& relative);

Error systemText(int error) { return Error{std::strerror(error)}; }

// ENOENT marks a missing name, and ENOTDIR a name used as a folder that is not one; any other
// errno ends a lookup as its error.
bool notThere(int error) { return error == ENOENT || error == ENOTDIR; }

// Follows ".." and links wherever they lead; used only from the root.
OpenResult openAnywhere(int folder, const std::string& relative) {
    UniqueFd fd(openat(folder, relative.c_str(), O_PATH | O_CLOEXEC));
    const int error = fd.valid() ? 0 : errno;
    return {std::move(fd), error};
}

// The first count names as one relative path.
std::string joined(const std::vector<std::string>& names, std::size_t count) {
    if (count == 0) return ".";
    std::string path = names[0];
    for (std::size_t i = 1; i < count; ++i) path.append("/").append(names[i]);
    return path;
}

Result<fs::path> locationOf(int fd) {
    std::string location(PATH_MAX, '\0');
    const ssize_t length = readlink(descriptorLink(fd).c_str(), location.data(), location.size());
    if (length < 0) return systemText(errno);
    // A target that fills the whole buffer may have been cut short, so it is refused.
    if (static_cast<std::size_t>(length) == location.size()) return systemText(ENAMETOOLONG);
    location.resize(static_cast<std::size_t>(length));
    return fs::path(location);
}

Result<OpenedPath> opened(UniqueFd fd, std::vector<std::string> missing) {
    auto location = TRELLIS_TRY(locationOf(fd.get()));
    return OpenedPath{std::move(fd), std::move(location), std::move(missing)};
}

// Names that do not exist can only be made when each is a plain name; "."
// adds nothing, ".." cannot be resolved.
Result<void> appendMissing(std::vector<std::string>& missing, auto first, auto last) {
    for (; first != last; ++first) {
        if (*first == ".") continue;
        // ".." after a missing name has no folder to go back to, and a name longer than NAME_MAX
        // could never be made.
        if (*first == "..") return systemText(ENOENT);
        if (first->size() > NAME_MAX) return systemText(ENAMETOOLONG);
        missing.push_back(*first);
    }
    return success();
}

Result<OpenedPath> lookUp(int start, const std::vector<std::string>& names, Opener open) {
    OpenResult whole = open(start, joined(names, names.size()));
    if (whole.fd.valid()) return opened(std::move(whole.fd), {});
    if (!notThere(whole.error)) return systemText(whole.error);
    // Lookups walk the names in order, so the first names open up to some
    // count and fail beyond it: halve the way to the deepest that opens.
    OpenResult deepest = open(start, ".");
    if (!deepest.fd.valid()) return systemText(deepest.error);
    std::size_t good = 0;
    std::size_t bad = names.size();
    // The first good names open and the first bad do not. With a, b, c, d where only a/b exists:
    // middle 2 opens (good 2), middle 3 fails (bad 3), leaving deepest "a/b" and missing c, d.
    while (bad - good > 1) {
        const std::size_t middle = good + (bad - good) / 2;
        OpenResult tried = open(start, joined(names, middle));
        if (tried.fd.valid()) {
            good = middle;
            deepest = std::move(tried);
        } else if (notThere(tried.error)) {
            bad = middle;
        } else {
            return systemText(tried.error);
        }
    }
    std::vector<std::string> missing;
    if (auto plain = appendMissing(missing, names.begin() + static_cast<std::ptrdiff_t>(good), names.end()); !plain)
        return plain.error();
    return opened(std::move(deepest.fd), std::move(missing));
}

}  // namespace

fs::path OpenedPath::target() const {
    fs::path target = location;
    for (const auto& name : missing) target /= name;
    return target;
}

std::vector<std::string> pathNames(const fs::path& path) {
    std::vector<std::string> names;
    // relative_path drops the root, and empty and "." parts are skipped, so "/a/./b/" gives "a",
    // "b"; ".." is kept for the lookup.
    for (const auto& part : path.relative_path())
        if (!part.empty() && part != ".") names.push_back(part.string());
    return names;
}

std::string descriptorLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

Result<OpenedPath> lookUpFolder(const fs::path& folder) {
    if (!folder.is_absolute()) return systemText(EINVAL);
    UniqueFd root(open("/", O_PATH | O_CLOEXEC));
    if (!root.valid()) return systemText(errno);
    return lookUp(root.get(), pathNames(folder), openAnywhere);
}

Result<OpenedPath> lookUpBeneath(OpenedPath from, const std::vector<std::string>& names) {
    if (names.empty()) return from;  // which may be a file
    // Otherwise from has no descriptor to resolve against, and the names only join its missing
    // list.
    if (from.exists()) return lookUp(from.fd.get(), names, openBeneath);
    TRELLIS_TRY(appendMissing(from.missing, names.begin(), names.end()));
    return from;
}

}  // namespace trellis

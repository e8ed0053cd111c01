#include "core/profile_folder.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/app_paths.h"
#include "core/bridge_texts.h"

namespace trellis {
namespace {

constexpr mode_t kOwnerOnly = S_IRWXU;

Error systemError(int error) { return Error{std::strerror(error)}; }

}  // namespace

Result<void> makeWritableFolder(const std::string& folder, std::string_view storeName) {
    struct stat status {};
    mode_t mode = kOwnerOnly;  // for one made now, whatever the umask took from it
    if (stat(folder.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode)) return systemError(ENOTDIR);
        mode = status.st_mode & kOwnerOnly;  // a folder its user made read-only stays so
    } else if (errno != ENOENT || g_mkdir_with_parents(folder.c_str(), kOwnerOnly) != 0) {
        return systemError(errno);
    }
    chmod(folder.c_str(), mode);  // may fail on another user's folder: the checks below decide
    if (access(folder.c_str(), W_OK | X_OK) != 0) return systemError(errno);
    const std::string store = folder + "/" + std::string(storeName);
    if (access(store.c_str(), W_OK) != 0 && errno != ENOENT)
        return Error{std::string(storeName) + ": " + std::strerror(errno)};
    return success();
}

Result<std::string> writableProfileFolder(std::string_view identifier) {
    auto folder = webviewDataFolder(identifier);
    if (!folder) return Error{std::string(kNoHomeLine)};
    if (auto made = makeWritableFolder(*folder, kCookieStoreName); !made)
        return Error{texts::fill(kUnwritableProfileLine, *folder + " (" + made.error().message + ")")};
    return std::move(*folder);
}

}  // namespace trellis

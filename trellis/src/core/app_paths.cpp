/*
 * Works out per-user and per-application folders on Linux from the XDG variables, GLib's desktop
 * folders and /proc/self/exe. Every lookup reads the environment when it is called. join passes an
 * absent base on as absent, so without a home folder every folder built on it is absent too.
 * appFolders derives the five application folders from the XDG bases. pathVariableFolder and
 * baseDirectory map names onto those folders or onto the base helpers.
 */
#include "core/app_paths.h"

#include <glib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "core/home_folder.h"

namespace trellis {
namespace {

// base/tail, when there is a base.
std::optional<std::string> join(const std::optional<std::string>& base, std::string_view tail) {
    // For example, base "/home/u/.config" and tail "app" give "/home/u/.config/app".
    if (!base) return std::nullopt;
    return *base + "/" + std::string(tail);
}

// An XDG variable counts only when it holds an absolute path.
std::optional<std::string> xdgFolder(const char* variable, std::string_view fallbackBelowHome) {
    const char* value = std::getenv(variable);
    // A relative value such as "cfg" is ignored, and so is an empty one, whose first character is
    // '\0'; both fall back below home.
    if (value && value[0] == '/') return value;
    return join(homeFolder(), fallbackBelowHome);
}

// GLib builds the desktop's folders on its own home, which is HOME as it is,
// empty or "/" too: on such a home they would lie below the root or the
// working folder, so they count only on a usable one.
std::optional<std::string> specialFolder(GUserDirectory which) {
    if (!isUsableHome(g_get_home_dir())) return std::nullopt;
    const char* folder = g_get_user_special_dir(which);
    // The desktop may leave a folder undefined, which gives nothing.
    if (!folder) return std::nullopt;
    return std::string(folder);
}

std::optional<std::string> executableFolder() {
    std::error_code ec;
    // The error-code overload reports a failed read of the link through ec instead of throwing, so
    // the result is nothing.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return exe.parent_path().string();
}

}  // namespace

AppFolders appFolders(std::string_view identifier) {
    AppFolders f;
    f.config = join(xdgFolder("XDG_CONFIG_HOME", ".config"), identifier);
    f.data = join(xdgFolder("XDG_DATA_HOME", ".local/share"), identifier);
    // $APPLOCALDATA and $APPDATA name the same folder.
    f.localData = f.data;
    f.cache = join(xdgFolder("XDG_CACHE_HOME", ".cache"), identifier);
    // The log folder sits inside the data folder and is absent whenever that one is.
    f.log = join(f.data, "logs");
    return f;
}

std::optional<std::string> webviewDataFolder(std::string_view identifier) {
    // For example, data base "/home/u/.local/share" and identifier "app" give
    // "/home/u/.local/share/app/EBWebView".
    return join(appFolders(identifier).localData, "EBWebView");
}

std::optional<std::string> downloadFolder() {
    if (auto desktops = specialFolder(G_USER_DIRECTORY_DOWNLOAD)) return desktops;
    return join(homeFolder(), "Downloads");
}

std::optional<std::string> pathVariableFolder(std::string_view variable, std::string_view identifier) {
    const AppFolders f = appFolders(identifier);
    // The entries point into f, which lives until the function returns; the match returns a copy
    // of the optional.
    const std::array<std::pair<std::string_view, const std::optional<std::string>*>, 5> table = {{
        {"$APPCONFIG", &f.config},
        {"$APPDATA", &f.data},
        {"$APPLOCALDATA", &f.localData},
        {"$APPCACHE", &f.cache},
        {"$APPLOG", &f.log},
    }};
    for (const auto& [name, folder] : table)
        if (name == variable) return *folder;
    return std::nullopt;
}

std::optional<std::string> baseDirectory(std::string_view name, std::string_view identifier) {
    if (name.starts_with("App")) {
        std::string variable = "$APP";
        // The rest of the name is upper-cased after "$APP": "AppLocalData" becomes
        // "$APPLOCALDATA". "AppFoo" becomes "$APPFOO" and gives nothing.
        for (char c : name.substr(3)) variable += static_cast<char>(g_ascii_toupper(c));
        return pathVariableFolder(variable, identifier);
    }
    if (name == "Home") return homeFolder();
    if (name == "Config") return xdgFolder("XDG_CONFIG_HOME", ".config");
    if (name == "Data" || name == "LocalData") return xdgFolder("XDG_DATA_HOME", ".local/share");
    if (name == "Cache") return xdgFolder("XDG_CACHE_HOME", ".cache");
    if (name == "Desktop") return specialFolder(G_USER_DIRECTORY_DESKTOP);
    if (name == "Document") return specialFolder(G_USER_DIRECTORY_DOCUMENTS);
    if (name == "Download") return specialFolder(G_USER_DIRECTORY_DOWNLOAD);
    if (name == "Picture") return specialFolder(G_USER_DIRECTORY_PICTURES);
    if (name == "Video") return specialFolder(G_USER_DIRECTORY_VIDEOS);
    if (name == "Audio") return specialFolder(G_USER_DIRECTORY_MUSIC);
    if (name == "Public") return specialFolder(G_USER_DIRECTORY_PUBLIC_SHARE);
    if (name == "Template") return specialFolder(G_USER_DIRECTORY_TEMPLATES);
    if (name == "Temp") return std::string(g_get_tmp_dir());
    if (name == "Runtime") {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // Runtime has no fallback below home; only an absolute XDG_RUNTIME_DIR counts.
        if (runtime && runtime[0] == '/') return std::string(runtime);
        return std::nullopt;
    }
    if (name == "Font") return join(xdgFolder("XDG_DATA_HOME", ".local/share"), "fonts");
    // Executable is ~/.local/bin, while Resource is the folder that holds the running binary.
    if (name == "Executable") return join(homeFolder(), ".local/bin");
    if (name == "Resource") return executableFolder();
    return std::nullopt;
}

}  // namespace trellis

#pragma once
// Per-user folders by the XDG conventions, and the application folders named
// after the application identifier. Read from the environment on every call,
// so a changed XDG variable is seen at once. A folder whose XDG variable is
// not set to an absolute path lies below the home folder; with no home
// (core/home_folder.h) there is no such folder, rather than one below the
// root.
#include <optional>
#include <string>
#include <string_view>

namespace trellis {

struct AppFolders {
    std::optional<std::string> config;     // $APPCONFIG    = $XDG_CONFIG_HOME/<id>
    std::optional<std::string> data;       // $APPDATA      = $XDG_DATA_HOME/<id>
    std::optional<std::string> localData;  // $APPLOCALDATA = $XDG_DATA_HOME/<id>
    std::optional<std::string> cache;      // $APPCACHE     = $XDG_CACHE_HOME/<id>
    std::optional<std::string> log;        // $APPLOG       = $XDG_DATA_HOME/<id>/logs
};

AppFolders appFolders(std::string_view identifier);

// Where the web view keeps its website data and cache.
std::optional<std::string> webviewDataFolder(std::string_view identifier);

// Where downloads are saved: the desktop's download folder, else ~/Downloads.
std::optional<std::string> downloadFolder();

// The folder a path variable names ("$APPDATA" and the four others); nothing
// for any other name.
std::optional<std::string> pathVariableFolder(std::string_view variable, std::string_view identifier);

// The folder a base-directory name names: "AppConfig", "AppData",
// "AppLocalData", "AppCache", "AppLog", "Home", "Config", "Data", "LocalData",
// "Cache", "Desktop", "Document", "Download", "Picture", "Video", "Audio",
// "Public", "Template", "Temp", "Runtime", "Font", "Executable", "Resource".
// Nothing for an unknown name or a folder the desktop does not define.
std::optional<std::string> baseDirectory(std::string_view name, std::string_view identifier);

}  // namespace trellis

#pragma once
// The per-user application folders, by the XDG conventions, named after the
// application identifier.
#include <string>
#include <string_view>

namespace trellis {

struct AppFolders {
    std::string config;     // $APPCONFIG    = $XDG_CONFIG_HOME/<id>
    std::string data;       // $APPDATA      = $XDG_DATA_HOME/<id>
    std::string localData;  // $APPLOCALDATA = $XDG_DATA_HOME/<id>
    std::string cache;      // $APPCACHE     = $XDG_CACHE_HOME/<id>
    std::string log;        // $APPLOG       = $XDG_DATA_HOME/<id>/logs
};

AppFolders appFolders(std::string_view identifier);

// Where the web view keeps its website data and cache.
std::string webviewDataFolder(std::string_view identifier);

}  // namespace trellis

#include "core/app_paths.h"

#include <glib.h>

namespace trellis {
namespace {
std::string join(const char* base, std::string_view tail) { return std::string(base) + "/" + std::string(tail); }
}  // namespace

AppFolders appFolders(std::string_view identifier) {
    AppFolders f;
    f.config = join(g_get_user_config_dir(), identifier);
    f.data = join(g_get_user_data_dir(), identifier);
    f.localData = f.data;
    f.cache = join(g_get_user_cache_dir(), identifier);
    f.log = f.data + "/logs";
    return f;
}

std::string webviewDataFolder(std::string_view identifier) { return appFolders(identifier).localData + "/EBWebView"; }

}  // namespace trellis

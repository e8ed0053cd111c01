#include "modules/core_modules.h"

#include "modules/named_module.h"

namespace trellis {

std::vector<std::unique_ptr<Plugin>> makeCoreModules() {
    std::vector<std::unique_ptr<Plugin>> modules;
    for (const char* name : {"path", "event", "window", "webview", "app", "resources", "image", "menu", "tray",
                             kChannelModuleName})
        modules.push_back(std::make_unique<NamedModule>(name));
    return modules;
}

}  // namespace trellis

#include "modules/core_modules.h"

#include "core/message_bridge.h"
#include "modules/named_module.h"

namespace trellis {

std::vector<std::unique_ptr<Plugin>> makeCoreModules() {
    std::vector<std::unique_ptr<Plugin>> modules;
    for (std::string_view name : {std::string_view("path"), std::string_view("event"), std::string_view("window"),
                                  std::string_view("webview"), std::string_view("app"), std::string_view("resources"),
                                  std::string_view("image"), std::string_view("menu"), std::string_view("tray"),
                                  kChannelModuleName})
        modules.push_back(std::make_unique<NamedModule>(std::string(name)));
    return modules;
}

}  // namespace trellis

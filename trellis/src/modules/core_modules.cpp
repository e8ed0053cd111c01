#include "modules/core_modules.h"

namespace trellis {

std::vector<std::unique_ptr<Plugin>> makeCoreModules() {
    std::vector<std::unique_ptr<Plugin>> modules;
    modules.push_back(makePathModule());
    modules.push_back(makeEventModule());
    modules.push_back(makeWindowModule());
    modules.push_back(makeWebviewModule());
    modules.push_back(makeAppModule());
    modules.push_back(makeResourcesModule());
    modules.push_back(makeImageModule());
    modules.push_back(makeMenuModule());
    modules.push_back(makeTrayModule());
    modules.push_back(std::make_unique<ChannelModule>());
    return modules;
}

}  // namespace trellis

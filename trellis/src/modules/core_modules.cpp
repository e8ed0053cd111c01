/*
 * Builds the shell's built-in modules in a fixed order, with the channel module last; only that
 * module is handed the shared result channel.
 */
#include "modules/core_modules.h"

namespace trellis {

std::vector<std::unique_ptr<Module>> makeCoreModules(ResultChannel& channel) {
    std::vector<std::unique_ptr<Module>> modules;
    modules.push_back(makePathModule());
    modules.push_back(makeEventModule());
    modules.push_back(makeWindowModule());
    modules.push_back(makeWebviewModule());
    modules.push_back(makeAppModule());
    modules.push_back(makeResourcesModule());
    modules.push_back(makeImageModule());
    modules.push_back(makeMenuModule());
    modules.push_back(makeTrayModule());
    modules.push_back(makeChannelModule(channel));
    return modules;
}

}  // namespace trellis

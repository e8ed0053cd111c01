/*
 * Gives each of five extension module factories a NamedModule that carries only the module's name,
 * returned as a Plugin.
 */
#include "trellis/modules.h"

#include "modules/named_module.h"

namespace trellis {

std::unique_ptr<Plugin> shellModule() { return std::make_unique<NamedModule>("shell"); }
std::unique_ptr<Plugin> notificationModule() { return std::make_unique<NamedModule>("notification"); }
std::unique_ptr<Plugin> dialogModule() { return std::make_unique<NamedModule>("dialog"); }
std::unique_ptr<Plugin> fsModule() { return std::make_unique<NamedModule>("fs"); }
std::unique_ptr<Plugin> deepLinkModule() { return std::make_unique<NamedModule>("deep-link"); }

}  // namespace trellis

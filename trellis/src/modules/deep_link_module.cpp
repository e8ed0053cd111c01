#include "modules/command_module.h"
#include "trellis/modules.h"

namespace trellis {
namespace {

class DeepLinkModule final : public CommandModule {
public:
    DeepLinkModule() : CommandModule("deep-link") {
        // The program takes no arguments and registers no URL scheme, so it is
        // never started by a link.
        onSync("get_current", [](const Invocation&) -> Result<nlohmann::json> { return nlohmann::json(nullptr); });
    }
};

}  // namespace

std::unique_ptr<Module> deepLinkModule() { return std::make_unique<DeepLinkModule>(); }

}  // namespace trellis

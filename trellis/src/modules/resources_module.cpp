/*
 * Registers a "resources" command module with one synchronous command, close, which closes the
 * resource named by the "rid" argument in the calling document's resource table.
 */
#include "trellis/call_site.h"
#include "modules/args.h"
#include "modules/core_modules.h"

namespace trellis {
namespace {

class ResourcesModule final : public CommandModule {
public:
    ResourcesModule() : CommandModule("resources") {
        onSync("close", [](const Invocation& call) -> Result<nlohmann::json> {
            auto rid = TRELLIS_TRY(arg<std::uint64_t>(call.args, "rid"));
            // A false from close means the id names no open resource, so the caller gets an error
            // naming that id instead of null.
            if (!call.site.resources.close(rid)) return Error{"resource id " + std::to_string(rid) + " is invalid"};
            return nlohmann::json(nullptr);
        });
    }
};

}  // namespace

std::unique_ptr<Module> makeResourcesModule() { return std::make_unique<ResourcesModule>(); }

}  // namespace trellis

#include "modules/core_modules.h"

#include "core/message_bridge.h"
#include "modules/args.h"

namespace trellis {

ChannelModule::ChannelModule() : CommandModule(std::string(kChannelModuleName)) {
    onSync("fetch", [this](const Invocation& call) -> Result<nlohmann::json> {
        auto id = arg<std::uint64_t>(call.args, "id");
        if (!id) return id.error();
        auto payload = channel_.take(id.value());
        if (!payload) return Error{"nothing waits in the channel under id " + std::to_string(id.value())};
        return nlohmann::json::parse(*payload);
    });
}

}  // namespace trellis

#include "core/message_bridge.h"
#include "modules/args.h"
#include "modules/core_modules.h"

namespace trellis {
namespace {

class ChannelModule final : public CommandModule {
public:
    explicit ChannelModule(ResultChannel& channel) : CommandModule(std::string(kChannelModuleName)) {
        onSync("fetch", [&channel](const Invocation& call) -> Result<nlohmann::json> {
            const auto id = TRELLIS_TRY(arg<std::uint64_t>(call.args, "id"));
            auto payload = channel.take(id);
            if (!payload) return Error{"nothing waits in the channel under id " + std::to_string(id)};
            return nlohmann::json::parse(*payload);
        });
    }
};

}  // namespace

std::unique_ptr<Module> makeChannelModule(ResultChannel& channel) { return std::make_unique<ChannelModule>(channel); }

}  // namespace trellis

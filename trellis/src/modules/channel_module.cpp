#include "core/message_bridge.h"
#include "modules/args.h"
#include "modules/core_modules.h"
#include "trellis/call_site.h"

namespace trellis {
namespace {

class ChannelModule final : public CommandModule {
public:
    explicit ChannelModule(ResultChannel& channel) : CommandModule(std::string(kChannelModuleName)) {
        onSync("fetch", [&channel](const Invocation& call) -> Result<Answer> {
            // Ids are texts; any other value names nothing that waits, and a
            // list or object is named by its kind, never written out.
            const nlohmann::json* given = argAt(call.args, "id");
            if (!given) return Error{"invalid args `id`: missing"};
            const std::string id = given->is_string()      ? given->get<std::string>()
                                   : given->is_primitive() ? given->dump()
                                                           : std::string(given->type_name());
            auto payload = channel.take(call.site.document, id);
            if (!payload) return Error{"nothing waits in the channel under id " + id};
            return JsonText{std::move(*payload)};  // parked as the JSON text it was answered with
        });
    }
};

}  // namespace

std::unique_ptr<Module> makeChannelModule(ResultChannel& channel) { return std::make_unique<ChannelModule>(channel); }

}  // namespace trellis

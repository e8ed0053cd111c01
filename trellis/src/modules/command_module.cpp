#include "modules/command_module.h"

namespace trellis {

void CommandModule::invoke(const Invocation& call, Reply reply) {
    auto handler = commands_.find(call.command);
    if (handler == commands_.end()) return;  // handles() said no; the bridge never calls this
    handler->second(call, std::move(reply));
}

void CommandModule::on(std::string command, Handler handler) { commands_.emplace(std::move(command), std::move(handler)); }

void CommandModule::onSync(std::string command, SyncHandler handler) {
    on(std::move(command), [handler = std::move(handler)](const Invocation& call, Reply reply) { reply(handler(call)); });
}

}  // namespace trellis

/*
 * Dispatches a command to the handler registered under its name. onSync wraps a handler that
 * answers at once into one that replies immediately. unavailable registers commands whose answer
 * is an error naming the full command.
 */
#include "modules/command_module.h"

#include "core/bridge_texts.h"

namespace trellis {

void CommandModule::invoke(const Invocation& call, Reply reply) {
    auto handler = commands_.find(call.command);
    if (handler == commands_.end()) return;  // handles() said no; the bridge never calls this
    handler->second(call, std::move(reply));
}

// emplace keeps the first handler when the same command name is registered twice.
void CommandModule::on(std::string command, Handler handler) { commands_.emplace(std::move(command), std::move(handler)); }

void CommandModule::onSync(std::string command, SyncHandler handler) {
    on(std::move(command), [handler = std::move(handler)](const Invocation& call, Reply reply) { reply(handler(call)); });
}

}  // namespace trellis

namespace trellis {

void CommandModule::unavailable(std::initializer_list<const char*> commands) {
    for (const char* command : commands) {
        // A module named "dialog" with command "open" gives "plugin:dialog|open".
        const std::string identifier = "plugin:" + name_ + "|" + command;
        onSync(command, [identifier](const Invocation&) -> Result<nlohmann::json> {
            return Error{texts::fill(texts::kNotOnThisPlatform, identifier)};
        });
    }
}

}  // namespace trellis

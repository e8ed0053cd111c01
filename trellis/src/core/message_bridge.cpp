#include "core/message_bridge.h"

#include <cstdio>

#include "core/bridge_texts.h"
#include "core/json_depth.h"
#include "core/page_call.h"
#include "trellis/call_site.h"

namespace trellis {
namespace {

constexpr std::string_view kModulePrefix = "plugin:";

// Identifiers and texts from pages may hold bytes that are not UTF-8.
std::string toText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool keysEqual(std::string_view a, std::string_view b) {
    // Constant time over the expected key's length, so timing says nothing of it.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < b.size(); ++i) diff |= static_cast<unsigned char>(b[i] ^ (i < a.size() ? a[i] : 0));
    return diff == 0;
}

void dropLine(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// The answer as the page gets it: JSON text a module wrote is handed on as it is.
std::string answerText(Answer answer) {
    if (auto* text = std::get_if<JsonText>(&answer)) return std::move(text->text);
    return toText(std::get<nlohmann::json>(answer));
}

}  // namespace

Reply MessageBridge::replyTo(Deliver deliver, DocumentId owner, bool mayPark) const {
    return [deliver = std::move(deliver), owner, mayPark, channel = &channel_](Result<Answer> result) {
        // A result that comes after its document has gone reaches no one:
        // neither the document shown now nor the channel.
        if (!channel->isOpen(owner)) return;
        if (result)
            if (const auto* value = std::get_if<nlohmann::json>(&result.value());
                value && valueNestsDeeperThan(*value, kMaxNesting))
                result = Error{texts::fill(texts::kNestedTooDeep, "result")};
        if (!result) {
            deliver(toText({{"err", result.error().message}}));
            return;
        }
        std::string text = answerText(std::move(result).value());
        if (mayPark && text.size() > kChannelThreshold) {
            if (auto id = channel->park(owner, std::move(text))) deliver(nlohmann::json{{"channel", *id}}.dump());
            return;
        }
        // Wrapped with one copy at most: a result can be many megabytes.
        text.insert(0, "{\"ok\":").push_back('}');
        deliver(std::move(text));
    };
}

Module* MessageBridge::findModule(std::string_view name) const {
    for (const auto& module : modules_)
        if (module->name() == name) return module.get();
    return nullptr;
}

bool MessageBridge::receive(std::string_view message, const CallerOrigin& origin, CallSite& site,
                            Deliver deliver) const {
    auto call = readPageCall(message);
    if (!call) {
        dropLine(texts::kMalformedCallLine);
        return false;
    }
    if (!keysEqual(call->key, invokeKey_)) {
        dropLine(texts::kKeyMismatchLine);
        return false;
    }

    // Whatever the channel hands out is large already; it never parks again.
    Reply reply = replyTo(std::move(deliver), site.document, call->identifier != kChannelFetchIdentifier);
    if (call->nestedTooDeep) {
        reply(Error{texts::fill(texts::kNestedTooDeep, "call")});
        return true;
    }
    const std::string& label = site.window.label();
    auto grants = authority_.lookup(call->identifier, label, label, origin);

    const bool isModuleCommand = std::string_view(call->identifier).starts_with(kModulePrefix);
    const bool appCommandFromLocal =
        !isModuleCommand && origin.kind == CallerOrigin::Kind::Local && !authority_.hasAppManifest();
    if (!grants && !appCommandFromLocal && call->identifier != kChannelFetchIdentifier) {
        reply(Error{texts::fill(texts::kNotAllowedByAcl, call->identifier)});
        return true;
    }
    // Admitted: only now are the arguments worth reading.
    const auto args = readArguments(*call);
    if (!args) {
        dropLine(texts::kMalformedCallLine);
        return false;
    }
    dispatch(call->identifier, *args, std::move(grants).value_or(GrantMatches{}), site, reply);
    return true;
}

void MessageBridge::dispatch(std::string_view identifier, const nlohmann::json& args,
                             const GrantMatches& grants, CallSite& site, Reply& reply) const {
    if (!identifier.starts_with(kModulePrefix)) {
        // The shell's default application handler knows no command.
        reply(Error{texts::fill(texts::kCommandNotFound, identifier)});
        return;
    }
    std::string_view rest = identifier.substr(kModulePrefix.size());
    const auto bar = rest.find('|');
    const std::string_view moduleName = rest.substr(0, bar);
    const std::string_view command = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);

    Module* module = findModule(moduleName);
    if (!module) {
        reply(Error{texts::fill(texts::kPluginNotFound, moduleName)});
        return;
    }
    if (!module->handles(command)) {
        reply(Error{texts::fill(texts::kCommandNotFound, command)});
        return;
    }
    if (!args.is_object()) {
        reply(Error{texts::fill(texts::kArgsNotAnObject, identifier)});
        return;
    }
    const auto& globalScopes = authority_.globalScopes();
    const auto global = globalScopes.find(moduleName);
    Invocation invocation{command, args, grants, {}, global == globalScopes.end() ? nullptr : &global->second, site};
    const auto& commandScopes = authority_.commandScopes();
    for (const auto& grant : grants)
        if (grant.scopeKey)
            if (auto scope = commandScopes.find(*grant.scopeKey); scope != commandScopes.end())
                invocation.commandScopes.push_back(&scope->second);
    module->invoke(invocation, std::move(reply));
}

}  // namespace trellis

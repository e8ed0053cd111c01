#include "core/page_call.h"

#include <algorithm>

#include "core/json_depth.h"
#include "core/json_extent.h"

namespace trellis {
namespace {

// A JSON string's contents that need no decoding: no escape, no control
// character and plain ASCII (the full parser checks anything else).
bool plainText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '\\';
    });
}

// The contents of a string whose extent is `"..."`, when they are plain.
std::optional<std::string_view> plainString(std::string_view token) {
    if (token.size() < 2 || token.front() != '"') return std::nullopt;
    const std::string_view text = token.substr(1, token.size() - 2);
    if (!plainText(text)) return std::nullopt;
    return text;
}

// A value the call is decided by (only these are parsed before it is
// admitted) as text: a string's contents, any other value's JSON text;
// nothing when it is not JSON.
std::optional<std::string> valueText(std::string_view token) {
    if (auto plain = plainString(token)) return std::string(*plain);
    auto value = nlohmann::json::parse(token, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The contents of a string; nothing for any other value.
std::optional<std::string> textOf(std::string_view token) {
    if (!token.starts_with('"')) return std::nullopt;
    return valueText(token);
}

bool takeLiteral(std::string_view& rest, std::string_view literal) {
    if (!rest.starts_with(literal)) return false;
    rest.remove_prefix(literal.size());
    return true;
}

// The key at the front of a message too deep to read further: {"key":"K", plain.
std::optional<std::string> frontKey(std::string_view rest) {
    if (!takeLiteral(rest, R"({"key":")")) return std::nullopt;
    const auto end = rest.find('"');
    if (end == std::string_view::npos || !plainText(rest.substr(0, end))) return std::nullopt;
    return std::string(rest.substr(0, end));
}

// The last member of each name counts, as with the full parser; the ones it replaces are unread.
std::optional<PageCall> readMembers(std::string_view text) {
    auto members = objectMembers(text);
    if (!members) return std::nullopt;
    PageCall call;
    std::optional<std::string_view> key, cmd, args;
    for (const JsonMember& member : *members) {
        auto name = textOf(member.name);
        if (!name) return std::nullopt;
        auto* slot = *name == "key" ? &key : *name == "cmd" ? &cmd : *name == "args" ? &args : nullptr;
        if (!slot) {
            call.unread.push_back(member.value);
            continue;
        }
        if (*slot) call.unread.push_back(**slot);
        *slot = member.value;
    }
    auto keyText = key ? textOf(*key) : std::nullopt;
    if (!keyText) return std::nullopt;
    call.key = std::move(*keyText);
    if (cmd) {
        auto identifier = valueText(*cmd);
        if (!identifier) return std::nullopt;
        call.identifier = std::move(*identifier);
    }
    call.argsText = args.value_or(std::string_view{});
    return call;
}

std::optional<ParsedPageCall> readWhole(std::string_view text) {
    auto message = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object()) return std::nullopt;
    auto key = message.find("key");
    if (key == message.end() || !key->is_string()) return std::nullopt;
    ParsedPageCall call{key->get<std::string>(), {}, nlohmann::json::object()};
    if (auto cmd = message.find("cmd"); cmd != message.end())
        call.identifier = cmd->is_string() ? cmd->get<std::string>() : cmd->dump();
    if (auto args = message.find("args"); args != message.end() && !args->is_null()) call.args = std::move(*args);
    return call;
}

}  // namespace

std::optional<PageCall> readPageCall(std::string_view text) {
    if (textNestsDeeperThan(text, kMaxNesting)) {
        auto key = frontKey(text);
        if (!key) return std::nullopt;
        return PageCall{std::move(*key), {}, {}, {}, /*nestedTooDeep=*/true};
    }
    return readMembers(text);
}

std::optional<nlohmann::json> readArguments(const PageCall& call) {
    for (std::string_view value : call.unread)
        if (!nlohmann::json::accept(value)) return std::nullopt;
    // What the transport sends when a page gives no arguments.
    if (call.argsText.empty() || call.argsText == "{}") return nlohmann::json::object();
    auto args = nlohmann::json::parse(call.argsText, nullptr, /*allow_exceptions=*/false);
    if (args.is_discarded()) return std::nullopt;
    if (args.is_null()) return nlohmann::json::object();
    return args;
}

std::optional<ParsedPageCall> readPageCallFully(std::string_view text) {
    if (textNestsDeeperThan(text, kMaxNesting)) {
        auto key = frontKey(text);
        if (!key) return std::nullopt;
        return ParsedPageCall{std::move(*key), {}, nlohmann::json::object(), /*nestedTooDeep=*/true};
    }
    return readWhole(text);
}

}  // namespace trellis

#include "core/page_call.h"

#include <algorithm>

#include "core/json_depth.h"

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

// Takes `"text"` off the front of rest when it is plain; the text without quotes.
std::optional<std::string_view> takePlainString(std::string_view& rest) {
    const auto end = rest.find('"');
    if (end == std::string_view::npos || !plainText(rest.substr(0, end))) return std::nullopt;
    const std::string_view text = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return text;
}

bool takeLiteral(std::string_view& rest, std::string_view literal) {
    if (!rest.starts_with(literal)) return false;
    rest.remove_prefix(literal.size());
    return true;
}

// {"key":"K", with a plain key, as the transport begins every call.
std::optional<std::string_view> takeTransportKey(std::string_view& rest) {
    if (!takeLiteral(rest, R"({"key":")")) return std::nullopt;
    return takePlainString(rest);
}

// {"key":"K","cmd":"C","args":A}, as the transport writes a call.
std::optional<PageCall> readTransportShape(std::string_view rest) {
    auto key = takeTransportKey(rest);
    if (!key || !takeLiteral(rest, R"(,"cmd":")")) return std::nullopt;
    auto cmd = takePlainString(rest);
    if (!cmd || !takeLiteral(rest, R"(,"args":)") || !rest.ends_with('}')) return std::nullopt;
    rest.remove_suffix(1);
    PageCall call{std::string(*key), std::string(*cmd), nlohmann::json::object()};
    if (rest == "{}") return call;
    auto args = nlohmann::json::parse(rest, nullptr, /*allow_exceptions=*/false);
    if (args.is_discarded()) return std::nullopt;
    if (!args.is_null()) call.args = std::move(args);
    return call;
}

// The key at the front of a message too deep to parse.
std::optional<PageCall> readTooDeep(std::string_view rest) {
    auto key = takeTransportKey(rest);
    if (!key) return std::nullopt;
    return PageCall{std::string(*key), {}, nlohmann::json::object(), /*nestedTooDeep=*/true};
}

std::optional<PageCall> readWhole(std::string_view text) {
    auto message = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object()) return std::nullopt;
    auto key = message.find("key");
    if (key == message.end() || !key->is_string()) return std::nullopt;
    PageCall call{key->get<std::string>(), {}, nlohmann::json::object()};
    if (auto cmd = message.find("cmd"); cmd != message.end())
        call.identifier = cmd->is_string() ? cmd->get<std::string>() : cmd->dump();
    if (auto args = message.find("args"); args != message.end() && !args->is_null()) call.args = std::move(*args);
    return call;
}

}  // namespace

std::optional<PageCall> readPageCallFully(std::string_view text) {
    if (textNestsDeeperThan(text, kMaxNesting)) return readTooDeep(text);
    return readWhole(text);
}

std::optional<PageCall> readPageCall(std::string_view text) {
    if (textNestsDeeperThan(text, kMaxNesting)) return readTooDeep(text);
    if (auto call = readTransportShape(text)) return call;
    return readWhole(text);
}

}  // namespace trellis

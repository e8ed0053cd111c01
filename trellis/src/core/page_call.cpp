#include "core/page_call.h"

namespace trellis {

std::optional<PageCall> readPageCall(std::string_view text) {
    auto message = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object()) return std::nullopt;
    auto key = message.find("key");
    auto cmd = message.find("cmd");
    if (key == message.end() || !key->is_string() || cmd == message.end() || !cmd->is_string()) return std::nullopt;
    PageCall call{key->get<std::string>(), cmd->get<std::string>(), nlohmann::json::object()};
    if (call.identifier.empty()) return std::nullopt;
    if (auto args = message.find("args"); args != message.end() && !args->is_null()) {
        if (!args->is_object()) return std::nullopt;
        call.args = std::move(*args);
    }
    return call;
}

}  // namespace trellis

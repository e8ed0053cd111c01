#include "core/page_call.h"

namespace trellis {

std::optional<PageCall> readPageCall(std::string_view text) {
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

}  // namespace trellis

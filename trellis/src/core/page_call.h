#pragma once
// One message a page posts to the bridge, read from its JSON text:
// {"key": "<invoke key>", "cmd": "<identifier>", "args": {...}}.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace trellis {

struct PageCall {
    std::string key;
    std::string identifier;
    nlohmann::json args;  // an object; {} when the page sent none
};

// Nothing when the text is not a well-formed call.
std::optional<PageCall> readPageCall(std::string_view text);

}  // namespace trellis

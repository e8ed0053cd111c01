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
    // The identifier as sent; a "cmd" that is no text reads as its JSON text,
    // so that the call can still be answered.
    std::string identifier;
    nlohmann::json args;  // as sent; {} when the page sent none
    // Nested deeper than kMaxNesting: only the key was read, from the front.
    bool nestedTooDeep = false;
};

// Nothing when the text is not a JSON object with a textual key: such a
// message cannot be answered as anybody's call. The exact shape the transport
// writes is read directly; anything else goes through the full parser, with
// the same result. A message nested too deep is never parsed: its key is read
// only where the transport puts it, first and plain.
std::optional<PageCall> readPageCall(std::string_view text);

// The same through the full parser alone.
std::optional<PageCall> readPageCallFully(std::string_view text);

}  // namespace trellis

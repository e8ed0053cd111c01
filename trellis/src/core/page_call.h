#pragma once
// One message a page posts to the bridge, read from its JSON text:
// {"key": "<invoke key>", "cmd": "<identifier>", "args": {...}}.
// What decides the call, the key and the identifier, is read first; the
// arguments only once the call is admitted, so that a refused call never
// costs the memory of arguments it may not pass on.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace trellis {

// Views into the message text: valid while it is.
struct PageCall {
    std::string key;
    // The identifier as sent; a "cmd" that is no text reads as its JSON text,
    // so that the call can still be answered.
    std::string identifier;
    // The arguments as sent, unread; empty when the page sent none.
    std::string_view argsText;
    // Members nobody reads (other names, and those a later member of the same
    // name replaced): a call is readable only if they are JSON all the same.
    std::vector<std::string_view> unread;
    // Nested deeper than kMaxNesting: only the key was read, from the front.
    bool nestedTooDeep = false;
};

// Nothing when the text is not a JSON object with a textual key and an
// identifier that is JSON: such a message cannot be answered as anybody's
// call. Its members are found by their extent; only the key and the
// identifier are parsed. A message nested too deep is not even that: its key
// is read only where the transport puts it, first and plain.
std::optional<PageCall> readPageCall(std::string_view text);

// The arguments of a call readPageCall read, {} when none or null were sent;
// nothing when they, or any unread member, are not JSON.
std::optional<nlohmann::json> readArguments(const PageCall& call);

// A call read whole by the full parser, arguments and all: what readPageCall
// and readArguments give together, for checking them against.
struct ParsedPageCall {
    std::string key;
    std::string identifier;
    nlohmann::json args;
    bool nestedTooDeep = false;
};
std::optional<ParsedPageCall> readPageCallFully(std::string_view text);

}  // namespace trellis

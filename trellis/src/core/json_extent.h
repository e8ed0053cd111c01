#pragma once
// JSON text read by the extent of its values: where each one begins and ends,
// found by skipping strings and counting brackets, with nothing decoded and
// nothing copied. Whether a value's text is valid JSON is left to whoever
// reads that value.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace trellis {

// Where the string whose opening quote is at open ends: its closing quote, or
// npos when unclosed.
std::size_t closingQuote(std::string_view text, std::size_t open);

struct JsonMember {
    std::string_view name;   // the name's string as written, quotes and all
    std::string_view value;  // the value as written, without the space around it
};

// The members of the object that is the whole text (after a byte order mark
// and space, as the full parser allows), in their order; nothing when the
// text is no object by its braces, colons and commas. Brackets are counted,
// not matched by kind.
std::optional<std::vector<JsonMember>> objectMembers(std::string_view text);

}  // namespace trellis

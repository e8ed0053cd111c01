#include "core/json_extent.h"

namespace trellis {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr auto npos = std::string_view::npos;

std::size_t skipSpace(std::string_view text, std::size_t at) {
    at = text.find_first_not_of(" \t\n\r", at);
    return at == npos ? text.size() : at;
}

// Bytes of numbers and of true, false and null.
bool scalarByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '+' ||
           c == '-';
}

// One past the end of the container opened at open, or npos when it never closes.
std::size_t containerEnd(std::string_view text, std::size_t open) {
    std::size_t depth = 0;
    for (std::size_t at = open; at < text.size(); ++at) {
        switch (text[at]) {
            case '"':
                at = closingQuote(text, at);
                if (at == npos) return npos;
                break;
            case '[':
            case '{':
                ++depth;
                break;
            case ']':
            case '}':
                if (--depth == 0) return at + 1;
                break;
            default:
                break;
        }
    }
    return npos;
}

// One past the end of the value that begins at at, or npos when none begins there or it never ends.
std::size_t valueEnd(std::string_view text, std::size_t at) {
    if (at == text.size()) return npos;
    switch (text[at]) {
        case '"': {
            const std::size_t close = closingQuote(text, at);
            return close == npos ? npos : close + 1;
        }
        case '[':
        case '{':
            return containerEnd(text, at);
        default: {
            std::size_t end = at;
            while (end < text.size() && scalarByte(text[end])) ++end;
            return end == at ? npos : end;
        }
    }
}

}  // namespace

std::size_t closingQuote(std::string_view text, std::size_t open) {
    // The first quote not escaped: one after an even run of backslashes, each
    // pair of which is one escaped backslash (a run ends at the opening quote
    // at the latest). Quotes are found a block at a time: a string can be
    // hundreds of megabytes.
    for (std::size_t at = text.find('"', open + 1); at != npos; at = text.find('"', at + 1)) {
        std::size_t run = 0;
        while (text[at - run - 1] == '\\') ++run;
        if (run % 2 == 0) return at;
    }
    return npos;
}

std::optional<std::vector<JsonMember>> objectMembers(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::size_t at = skipSpace(text, 0);
    if (at == text.size() || text[at] != '{') return std::nullopt;
    std::vector<JsonMember> members;
    members.reserve(4);  // the transport writes three
    at = skipSpace(text, at + 1);
    const bool empty = at < text.size() && text[at] == '}';
    while (!empty) {
        if (at == text.size() || text[at] != '"') return std::nullopt;
        const std::size_t nameEnd = valueEnd(text, at);
        if (nameEnd == npos) return std::nullopt;
        const std::string_view name = text.substr(at, nameEnd - at);
        at = skipSpace(text, nameEnd);
        if (at == text.size() || text[at] != ':') return std::nullopt;
        at = skipSpace(text, at + 1);
        const std::size_t end = valueEnd(text, at);
        if (end == npos) return std::nullopt;
        members.push_back({name, text.substr(at, end - at)});
        at = skipSpace(text, end);
        if (at == text.size()) return std::nullopt;
        if (text[at] == '}') break;
        if (text[at] != ',') return std::nullopt;
        at = skipSpace(text, at + 1);
    }
    if (skipSpace(text, at + 1) != text.size()) return std::nullopt;
    return members;
}

}  // namespace trellis

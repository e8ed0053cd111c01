/*
 * Measures JSON nesting either over raw text, skipping strings with closingQuote, or over a parsed
 * value with an explicit stack.
 */
#include "core/json_depth.h"

#include <utility>
#include <vector>

#include "core/json_extent.h"

namespace trellis {

bool textNestsDeeperThan(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        switch (text[at]) {
            case '"':
                at = closingQuote(text, at);
                // An unterminated string ends the scan as not too deep.
                if (at == std::string_view::npos) return false;
                break;
            case '[':
            case '{':
                // Stops at the first opener past limit: "[[[" with limit 2 is too deep at the
                // third '['.
                if (++depth > limit) return true;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return false;
}

bool valueNestsDeeperThan(const nlohmann::json& value, std::size_t limit) {
    // Containers still to look into, each with its depth.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> open;
    // A top-level container counts as depth 1; a scalar is depth 0 and is never too deep.
    if (value.is_structured()) open.emplace_back(&value, 1);
    while (!open.empty()) {
        const auto [container, depth] = open.back();
        open.pop_back();
        if (depth > limit) return true;
        for (const auto& item : *container)
            if (item.is_structured()) open.emplace_back(&item, depth + 1);
    }
    return false;
}

}  // namespace trellis

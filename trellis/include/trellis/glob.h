#pragma once
// Label and path patterns: '*' (any run within one path component), '?' (one
// character), '[...]' (a class, '!' or '^' negates), '**' (any run across
// components). A pattern without wildcards matches exactly its own text.
#include <string>
#include <string_view>

#include "trellis/result.h"

namespace trellis {

class GlobPattern {
public:
    static Result<GlobPattern> compile(std::string_view pattern);

    bool matches(std::string_view text) const;
    const std::string& text() const { return text_; }


private:
    GlobPattern(std::string text, bool literal) : text_(std::move(text)), literal_(literal) {}
    std::string text_;  // validated by compile(); matched directly
    bool literal_;      // no wildcard: a plain comparison decides
};

}  // namespace trellis

/*
 * Matches text against shell-style patterns in which '*', '?' and '[...]' stay within one
 * '/'-separated component, while '**' may cross components. compile rejects malformed classes and
 * marks wildcard-free patterns as literal. matches then either compares the text directly or hands
 * it to the backtracking matchFrom.
 */
#include "trellis/glob.h"

namespace trellis {
namespace {

constexpr char kSeparator = '/';

bool isWildcard(char c) { return c == '*' || c == '?' || c == '['; }

// Length of the class that starts at pattern[at] == '[' (through its ']'), or
// 0 when it is malformed. A ']' right after the opening (or after '!'/'^') is
// a member, as in "[]x]".
std::size_t classLength(std::string_view pattern, std::size_t at) {
    std::size_t i = at + 1;
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) ++i;
    std::size_t first = i;
    // Trace "[a-c]x" from 0: 'a' starts a range, so i jumps to 'c', then the ']' at 4 closes the
    // class and the length is 5. The reversed range in "[c-a]" gives 0.
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == ']' && i > first) return i + 1 - at;
        // A '-' right before ']' is a member, as in "[a-]".
        bool range = i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']';
        if (range) {
            if (pattern[i] > pattern[i + 2]) return 0;
            i += 2;
        }
    }
    return 0;
}

bool classAccepts(std::string_view cls, char c) {
    cls = cls.substr(1, cls.size() - 2);  // strip the brackets
    bool negated = !cls.empty() && (cls[0] == '!' || cls[0] == '^');
    if (negated) cls.remove_prefix(1);
    bool found = false;
    for (std::size_t i = 0; i < cls.size(); ++i) {
        if (i + 2 < cls.size() && cls[i + 1] == '-') {
            found = found || (cls[i] <= c && c <= cls[i + 2]);
            i += 2;
        } else {
            found = found || cls[i] == c;
        }
    }
    // found != negated flips the answer for a "[!...]" or "[^...]" class.
    return found != negated;
}

// Backtracking match of a validated pattern; patterns are short, so the
// plain recursion on '*' is cheap enough.
bool matchFrom(std::string_view pattern, std::size_t p, std::string_view text, std::size_t t) {
    while (p < pattern.size()) {
        char c = pattern[p];
        if (c == '*') {
            bool deep = p + 1 < pattern.size() && pattern[p + 1] == '*';
            std::size_t rest = p + (deep ? 2 : 1);
            // "**/" at the start of a component also stands for no component at all.
            bool componentStart = p == 0 || pattern[p - 1] == kSeparator;
            if (deep && componentStart && rest < pattern.size() && pattern[rest] == kSeparator &&
                matchFrom(pattern, rest + 1, text, t))
                return true;
            // Tries every end for the star, shortest first. A single '*' stops at the first '/',
            // while '**' stops only at the end of the text.
            for (std::size_t i = t;; ++i) {
                if (matchFrom(pattern, rest, text, i)) return true;
                if (i == text.size() || (!deep && text[i] == kSeparator)) return false;
            }
        }
        if (t == text.size()) return false;
        if (c == '?' || c == '[') {
            // '?' and a class never match a separator.
            if (text[t] == kSeparator) return false;
            if (c == '[') {
                std::size_t length = classLength(pattern, p);
                if (!classAccepts(pattern.substr(p, length), text[t])) return false;
                p += length;
            } else {
                ++p;
            }
        } else {
            if (c != text[t]) return false;
            ++p;
        }
        ++t;
    }
    // The pattern is used up here, so the text must be used up too.
    return t == text.size();
}

}  // namespace

Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
    bool literal = true;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (!isWildcard(pattern[i])) continue;
        literal = false;
        if (pattern[i] == '[') {
            std::size_t length = classLength(pattern, i);
            if (length == 0)
                return Error{"invalid character class at index " + std::to_string(i) + " in pattern \"" +
                             std::string(pattern) + "\""};
            // Skipping the whole class keeps a '[' inside it, as in "[[]", from being taken as the
            // start of a new class.
            i += length - 1;
        }
    }
    return GlobPattern(std::string(pattern), literal);
}

bool GlobPattern::matches(std::string_view text) const {
    if (literal_) return text == text_;
    return matchFrom(text_, 0, text, 0);
}

}  // namespace trellis

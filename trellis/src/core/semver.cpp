/*
 * Parses a semantic version from the back: build metadata after the first '+', then a pre-release
 * after the first '-' of what remains, then exactly three dot-separated numbers. Every failure
 * comes back as an Error that quotes the whole text and names the part that failed.
 */
#include "trellis/semver.h"

#include <charconv>

namespace trellis {
namespace {

bool isIdentifierChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool isNumeric(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool parseNumber(std::string_view s, std::uint64_t& out) {
    // Leading zeros are refused: "07" fails and "0" passes. from_chars then fails on any value
    // past the uint64 range.
    if (!isNumeric(s) || (s.size() > 1 && s[0] == '0')) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Dot-separated identifiers; numeric pre-release identifiers have no leading zero.
bool parseIdentifiers(std::string_view s, bool preRelease, std::vector<std::string>& out) {
    while (true) {
        auto dot = s.find('.');
        auto part = s.substr(0, dot);
        // Empty parts fail, so "1.0.0-" and "1.0.0-a..b" are rejected.
        if (part.empty()) return false;
        for (char c : part)
            if (!isIdentifierChar(c)) return false;
        // "rc.01" fails on "01", while build metadata (preRelease false) keeps "01".
        if (preRelease && isNumeric(part) && part.size() > 1 && part[0] == '0') return false;
        out.emplace_back(part);
        if (dot == std::string_view::npos) return true;
        s.remove_prefix(dot + 1);
    }
}

}  // namespace

Result<SemVer> parseSemVer(std::string_view text) {
    auto fail = [&](const char* why) {
        return Error{std::string("invalid semantic version '") + std::string(text) + "': " + why};
    };
    SemVer v;
    std::string_view rest = text;
    auto plus = rest.find('+');
    if (plus != std::string_view::npos) {
        if (!parseIdentifiers(rest.substr(plus + 1), false, v.build)) return fail("bad build metadata");
        rest = rest.substr(0, plus);
    }
    auto dash = rest.find('-');
    if (dash != std::string_view::npos) {
        if (!parseIdentifiers(rest.substr(dash + 1), true, v.preRelease)) return fail("bad pre-release");
        rest = rest.substr(0, dash);
    }
    std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
    for (int i = 0; i < 3; ++i) {
        auto dot = rest.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) return fail("expected MAJOR.MINOR.PATCH");
        if (!parseNumber(rest.substr(0, dot), *parts[i])) return fail("bad number");
        rest = i < 2 ? rest.substr(dot + 1) : std::string_view{};
    }
    return v;
}

}  // namespace trellis

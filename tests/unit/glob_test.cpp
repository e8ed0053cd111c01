// The glob dialect of label and path patterns.
#include <gtest/gtest.h>

#include "trellis/glob.h"

namespace {

// One table row: a pattern, a text to try it on, and whether the compiled pattern must match it.
struct MatchRow {
    const char* pattern;
    const char* text;
    bool matches;
};
constexpr MatchRow kMatchRows[] = {
    {"main", "main", true},
    {"main", "Main", false},
    {"main", "main2", false},
    {"main", "mai", false},
    {"", "", true},
    {"", "x", false},
    {"main*", "main", true},
    {"main*", "main-2", true},
    {"*", "", true},
    {"*", "a/b", false},
    {"a/*", "a/b", true},
    {"a/*", "a/b/c", false},
    {"a/*/c", "a/b/c", true},
    {"*.txt", "notes.txt", true},
    {"*.txt", "dir/notes.txt", false},
    {"m?in", "main", true},
    {"m?in", "min", false},
    {"a?b", "a/b", false},
    {"[mn]ain", "nain", true},
    {"[mn]ain", "rain", false},
    {"[!mn]ain", "rain", true},
    {"[^mn]ain", "main", false},
    {"w[0-9]", "w7", true},
    {"w[0-9]", "wx", false},
    {"[]x]", "]", true},
    {"[a-]", "-", true},
    {"a[/]b", "a/b", false},
    {"$APPLOG/**", "$APPLOG/x", true},
    {"$APPLOG/**", "$APPLOG/x/y/z.log", true},
    {"$APPLOG/**", "$APPLOG", false},
    {"$APPLOG/**", "$APPLOGS/x", false},
    {"$APPLOCALDATA/EBWebView/**", "$APPLOCALDATA/EBWebView/Default/Cookies", true},
    {"$APPLOCALDATA/EBWebView/**", "$APPLOCALDATA/ebwebview/Default", false},
    {"a/**/b", "a/b", true},
    {"a/**/b", "a/x/y/b", true},
    {"a/**/b", "a/x/y/c", false},
    {"**", "a/b/c", true},
    {"a**b", "a/x/b", true},
    {"https://app.example.com/**", "https://app.example.com/workspace/1", true},
    {"https://app.example.com/**", "https://evil.example/app.example.com/x", false},
};

// Each row's pattern must compile and keep its source in text(), and its match result must equal
// the row's expectation; on a failed compile the row is reported and skipped, so value() is never
// read from an error.
TEST(Glob, MatchesItsDialect) {
    for (const auto& row : kMatchRows) {
        auto pattern = trellis::GlobPattern::compile(row.pattern);
        EXPECT_TRUE(pattern.ok()) << row.pattern;
        if (!pattern) continue;
        EXPECT_EQ(pattern.value().matches(row.text), row.matches)
            << '"' << row.pattern << "\" on \"" << row.text << '"';
        EXPECT_EQ(pattern.value().text(), row.pattern);
    }
}

TEST(Glob, MalformedClassesDoNotCompile) {
    // Classes left open, including "[]" where the first ']' is a member, a lone "[!" and a
    // reversed range all fail, and the message must quote the whole pattern so the bad entry can
    // be found.
    for (const char* bad : {"[", "ma[in", "[!", "[]", "[z-a]", "a/[b"}) {
        auto pattern = trellis::GlobPattern::compile(bad);
        ASSERT_FALSE(pattern.ok()) << bad;
        EXPECT_NE(pattern.error().message.find(bad), std::string::npos) << pattern.error().message;
    }
}

}  // namespace

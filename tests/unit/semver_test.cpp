/*
 * Checks the semantic-version parser against texts it must accept, compared whole with the
 * expected fields, and texts it must refuse with a message that begins by quoting the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trellis/semver.h"

namespace {

using trellis::SemVer;

TEST(SemVer, GoodTexts) {
    struct Row {
        const char* text;
        SemVer expected;
    };
    // The last row is the 64-bit unsigned maximum, and the bad list holds that value plus one, so
    // a major field must accept the full range and refuse overflow. Leading zeros are refused in
    // version numbers and numeric pre-release parts, but kept in build metadata such as 001.
    const std::vector<Row> rows = {
        {"0.1.0", {0, 1, 0, {}, {}}},
        {"10.20.30", {10, 20, 30, {}, {}}},
        {"1.2.3-alpha.1+build.5", {1, 2, 3, {"alpha", "1"}, {"build", "5"}}},
        {"1.0.0-alpha-1", {1, 0, 0, {"alpha-1"}, {}}},
        {"1.0.0-0A.is.legal", {1, 0, 0, {"0A", "is", "legal"}, {}}},
        {"1.0.0+0.build.1-rc.10000aaa-kk-0.1", {1, 0, 0, {}, {"0", "build", "1-rc", "10000aaa-kk-0", "1"}}},
        {"1.0.0+001", {1, 0, 0, {}, {"001"}}},
        {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, {}, {}}},
    };
    for (const auto& row : rows) {
        auto parsed = trellis::parseSemVer(row.text);
        EXPECT_TRUE(parsed.ok()) << row.text << ": " << (parsed ? "" : parsed.error().message);
        if (parsed) {
            EXPECT_EQ(parsed.value(), row.expected) << row.text;
        }
    }
}

TEST(SemVer, BadTexts) {
    for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3+",
                             "1.2.3-01", "1.2.3-a..b", "1.2.3-a_b", "1.2.3+a+b", "v1.2.3", " 1.2.3", "1.2.3 ",
                             "1..3", "-1.2.3", "1.2.-3", "a.b.c", "18446744073709551616.0.0"}) {
        auto parsed = trellis::parseSemVer(text);
        EXPECT_FALSE(parsed.ok()) << "'" << text << "' was accepted";
        if (parsed) continue;
        // An rfind starting at 0 can only match at the front, so this checks the message starts
        // with the quoted text and a colon; the reason after it is free.
        EXPECT_EQ(parsed.error().message.rfind(std::string("invalid semantic version '") + text + "': ", 0), 0u)
            << parsed.error().message;
    }
}

}  // namespace

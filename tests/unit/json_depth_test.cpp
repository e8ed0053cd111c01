#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/json_depth.h"

namespace {

// The scan measures what the parser would build: brackets count only outside
// strings, whatever escapes stand before them.
TEST(JsonDepth, TheTextScanCountsOnlyBracketsOutsideStrings) {
    const struct {
        const char* text;
        std::size_t depth;
    } rows[] = {
        {"", 0},
        {"5", 0},
        {"[]", 1},
        {"[[],[[]],{}]", 3},
        {R"({"a":{"b":[1]}})", 3},
        {R"(["[[[[", "{{{{"])", 1},
        {R"(["\"[[[", "\\", [["\\\"{{"]]])", 3},
        {R"(["\\"],[[)", 2},
        {R"("[[[)", 0},                // unclosed string
        {R"(["\)", 1},                 // escape at the end
        {"]]][[", 2},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(trellis::textNestsDeeperThan(row.text, row.depth)) << row.text;
        if (row.depth > 0) {
            EXPECT_TRUE(trellis::textNestsDeeperThan(row.text, row.depth - 1)) << row.text;
        }
    }
}

// On every text that parses, the scan of the text and the walk of the value agree.
TEST(JsonDepth, TextScanAndValueWalkAgreeOnParsedJson) {
    const std::string alphabet = "[]{}\"\\:,1a ";
    std::mt19937 random(7);
    int parsed = 0;
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        for (std::size_t n = 1 + random() % 24; n > 0; --n) text += alphabet[random() % alphabet.size()];
        auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) continue;
        ++parsed;
        for (std::size_t limit = 0; limit < 6; ++limit)
            EXPECT_EQ(trellis::textNestsDeeperThan(text, limit), trellis::valueNestsDeeperThan(value, limit))
                << text << " at " << limit;
    }
    EXPECT_GT(parsed, 100) << "too few texts parsed to compare";
}

}  // namespace

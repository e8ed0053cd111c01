#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/page_call.h"

namespace {

using trellis::PageCall;

std::string describe(const std::optional<PageCall>& call) {
    if (!call) return "dropped";
    return call->key + " | " + call->identifier + " | " + call->args.dump();
}

// The direct reading of the transport's shape agrees with the full parser on
// every input, the shape itself and anything near it.
TEST(PageCall, TheTransportsShapeReadsAsTheFullParserReadsIt) {
    const std::string seeds[] = {
        R"({"key":"0123456789abcdefghij","cmd":"plugin:app|version","args":{}})",
        R"({"key":"a.-:+=^!/*?&<>()[]{}@%$#","cmd":"plugin:fs|read_file","args":{"path":"a\"b","n":[1,2,{"x":null}]}})",
        R"({"key":"k","cmd":"plugin:\u00e9|x","args":null})",
        R"({"key":"k","cmd":"","args":"text"})",
        R"({"key":"k","cmd":"c","args":{},"key":"other"})",
    };
    const std::string alphabet = "{}[]\":,\\ab0 \x01\xc3\xa9\xff";
    std::mt19937 random(20261217);
    for (const auto& seed : seeds) {
        EXPECT_EQ(describe(trellis::readPageCall(seed)), describe(trellis::readPageCallFully(seed))) << seed;
        for (int i = 0; i < 4000; ++i) {
            std::string text = seed;
            for (int edits = 1 + static_cast<int>(random() % 3); edits > 0 && !text.empty(); --edits) {
                const std::size_t at = random() % text.size();
                const char c = alphabet[random() % alphabet.size()];
                switch (random() % 3) {
                    case 0: text[at] = c; break;
                    case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                    default: text.erase(at, 1); break;
                }
            }
            EXPECT_EQ(describe(trellis::readPageCall(text)), describe(trellis::readPageCallFully(text))) << text;
        }
    }
}

}  // namespace

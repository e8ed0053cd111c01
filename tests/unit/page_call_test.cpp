/*
 * Checks that readPageCall agrees with readPageCallFully, which parses the whole message.
 * readPageCall reads the key and identifier and only marks where the arguments lie. describe turns
 * either result into one comparable line, reading the arguments afterwards for the partial reader
 * so both sides judge the same data. One test mutates seed messages at random and compares; the
 * other pins what the partial reader extracts from chosen inputs.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/page_call.h"

namespace {

using trellis::PageCall;
using trellis::ParsedPageCall;

// A too-deep call compares on its key alone, since it has no identifier or arguments to show.
std::string describe(const std::string& key, const std::string& identifier, const nlohmann::json& args, bool deep) {
    return deep ? key + " | too deep" : key + " | " + identifier + " | " + args.dump();
}

std::string describe(const std::optional<ParsedPageCall>& call) {
    if (!call) return "dropped";
    return describe(call->key, call->identifier, call->args, call->nestedTooDeep);
}

// The call as the bridge reads it when it admits it: its arguments too.
std::string describe(const std::optional<PageCall>& call) {
    if (!call) return "dropped";
    if (call->nestedTooDeep) return describe(call->key, {}, {}, true);
    // Unreadable arguments count as a dropped call, the same verdict the full parser gives the
    // whole message.
    auto args = trellis::readArguments(*call);
    if (!args) return "dropped";
    return describe(call->key, call->identifier, *args, false);
}

// Reading the members by extent, then the arguments, agrees with the full
// parser on every input: the transport's shape, other shapes a page can make
// it send, and anything near them.
TEST(PageCall, ReadingByExtentThenArgumentsReadsAsTheFullParserReadsIt) {
    // Seeds cover duplicate members, members in any order, odd whitespace, a byte order mark, an
    // escaped member name and non-text identifiers.
    const std::string seeds[] = {
        R"({"key":"0123456789abcdefghij","cmd":"plugin:app|version","args":{}})",
        R"({"key":"a.-:+=^!/*?&<>()[]{}@%$#","cmd":"plugin:fs|read_file","args":{"path":"a\"b","n":[1,2,{"x":null}]}})",
        R"({"key":"k","cmd":"plugin:\u00e9|x","args":null})",
        R"({"key":"k","cmd":"","args":"text"})",
        R"({"key":"k","cmd":"c","args":{},"key":"other"})",
        R"({"key":"k","cmd":"c","args":{},"cmd":"d"})",
        R"({"key":"k","cmd":-12.5e3,"args":[true,false,null]})",
        R"({"key":"k","cmd":{"a":["}"]},"args":{"b":"]"}})",
        " { \"args\" :\t[ 1 , 2 ] ,\n\"cmd\" : \"plugin:a|b\" ,\r\"key\" : \"k\" } ",
        "\xEF\xBB\xBF{\"k\\u0065y\":\"k\",\"cmd\":\"c\",\"other\":[{}],\"args\":{\"s\":\"\\\\\"}}",
    };
    // Edits use JSON punctuation, escapes, letters, a control byte, a multi-byte sequence and an
    // invalid byte.
    const std::string alphabet = "{}[]\":,\\ab0 \x01\xc3\xa9\xfftrue-.\t";
    // A fixed seed gives the same mutations on every run, so a failure reproduces.
    std::mt19937 random(20261217);
    for (const auto& seed : seeds) {
        EXPECT_EQ(describe(trellis::readPageCall(seed)), describe(trellis::readPageCallFully(seed))) << seed;
        for (int i = 0; i < 4000; ++i) {
            std::string text = seed;
            // One to three edits per variant, each replacing, inserting or erasing one character
            // at a random spot.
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

// The key and the identifier are read without the arguments: whatever the
// arguments hold, they are only marked where they stand in the text.
TEST(PageCall, KeyAndIdentifierAreReadWithoutTheArguments) {
    // argsText is the raw text of the arguments, cut as it stands, and empty when there is no args
    // member; argsReadable says whether readArguments and the full parser accept the message.
    const struct {
        const char* name;
        std::string text;
        const char* identifier;
        const char* argsText;
        bool argsReadable;
    } rows[] = {
        {"transport shape", R"({"key":"k","cmd":"plugin:fs|write_file","args":{"data":"xyz"}})", "plugin:fs|write_file",
         R"({"data":"xyz"})", true},
        {"lone surrogate in the arguments", R"({"key":"k","cmd":"plugin:fs|write_file","args":{"data":"\ud800"}})",
         "plugin:fs|write_file", R"({"data":"\ud800"})", false},
        {"arguments no JSON", R"({"key":"k","cmd":"c","args":[1,,{"a" 2}]})", "c", R"([1,,{"a" 2}])", false},
        {"control byte in an argument", "{\"key\":\"k\",\"cmd\":\"c\",\"args\":[\"\x01\"]}", "c", "[\"\x01\"]", false},
        {"identifier a number", R"({"key":"k","cmd":123,"args":{"a":tru}})", "123", R"({"a":tru})", false},
        {"identifier escaped", R"({"key":"k","cmd":"plugin:\u00e9|\"x","args":nul})", "plugin:\u00e9|\"x", "nul", false},
        {"identifier an object", R"({"key":"k","cmd":{"b":1,"a":[2]},"args":{}})", R"({"a":[2],"b":1})", "{}", true},
        {"arguments first, spaced", " {\"args\" : [\"}\"] , \"key\":\"k\",\"cmd\":\"c\"}\n", "c", R"(["}"])", true},
        {"the last arguments count; the first must be JSON",
         R"({"key":"k","args":{"a":},"cmd":"c","args":{"b":1}})", "c", R"({"b":1})", false},
        {"other member no JSON", R"({"key":"k","cmd":"c","extra":[1 2],"args":{}})", "c", "{}", false},
        {"no arguments", R"({"key":"k","cmd":"c"})", "c", "", true},
    };
    for (const auto& row : rows) {
        auto call = trellis::readPageCall(row.text);
        ASSERT_TRUE(call) << row.name;
        EXPECT_EQ(call->key, "k") << row.name;
        // A non-text identifier comes back as its JSON dump, so object keys show in nlohmann's
        // sorted order.
        EXPECT_EQ(call->identifier, row.identifier) << row.name;
        EXPECT_EQ(call->argsText, row.argsText) << row.name;
        EXPECT_EQ(trellis::readArguments(*call).has_value(), row.argsReadable) << row.name;
        // The full parser fails exactly where the arguments or another member are unreadable,
        // matching argsReadable.
        EXPECT_EQ(trellis::readPageCallFully(row.text).has_value(), row.argsReadable) << row.name;
    }
}

}  // namespace

// The sorted tables behind the catalogues: whatever order entries come in,
// they are read back in std::map's key order, each key once.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "trellis/sorted_table.h"

namespace {

// Entry type for the table: identifier is its key, and the defaulted equality lets whole
// read-backs be compared with expected vectors.
struct Named {
    std::string identifier;
    int value = 0;
    bool operator==(const Named&) const = default;
};

using Table = trellis::IdentifierMap<Named>;

// In order, reversed, shuffled, with repeats; keys that differ only past a
// prefix, by a byte above 0x7f, or by '-' against '_'.
const std::vector<std::vector<std::string>> kInsertionOrders = {
    {"a", "a-b", "a_b", "ab", "b", "\xc3\xa9"},
    {"\xc3\xa9", "b", "ab", "a_b", "a-b", "a"},
    {"ab", "a", "\xc3\xa9", "a-b", "b", "a_b"},
    {"b", "a", "b", "a_b", "a", "\xc3\xa9", "a-b", "ab", "ab"},
};

TEST(SortedTable, ReadsBackInMapOrderWithTheFirstOfRepeatedKeys) {
    for (const auto& order : kInsertionOrders) {
        Table table;
        // A std::map with a transparent comparator is the reference. Its emplace also keeps the
        // first value of a repeated key, so the two must agree on every insertion's added flag and
        // on the final order.
        std::map<std::string, int, std::less<>> reference;
        int n = 0;
        for (const auto& key : order) {
            // n counts arrivals from 1, so each stored value records which arrival won. In the
            // fourth order "b" arrives as 1 and again as 3, and 1 must be kept.
            ++n;
            const bool added = table.insert({key, n}).second;
            EXPECT_EQ(added, reference.emplace(key, n).second) << key;
        }
        std::vector<Named> expected;
        for (const auto& [key, value] : reference) expected.push_back({key, value});
        EXPECT_EQ(std::vector<Named>(table.begin(), table.end()), expected);
        EXPECT_EQ(table.size(), reference.size());
    }
}

TEST(SortedTable, FindsEveryKeyAndNothingElse) {
    Table table;
    for (const auto& key : kInsertionOrders[2]) table.insert({key, static_cast<int>(key.size())});
    for (const auto& key : kInsertionOrders[0]) {
        auto found = table.find(key);
        EXPECT_NE(found, table.end()) << key;
        if (found == table.end()) continue;
        EXPECT_EQ(found->identifier, key);
        EXPECT_EQ(table.at(key).value, static_cast<int>(key.size()));
    }
    // The misses are the empty key, a prefix of stored keys ("a-"), a key between stored ones
    // ("aa"), one past them all ("c"), and the first byte alone of the two-byte key. Lookup must
    // match whole keys, not prefixes.
    for (const char* missing : {"", "a-", "aa", "c", "\xc3"}) {
        EXPECT_EQ(table.find(missing), table.end()) << missing;
        EXPECT_FALSE(table.contains(missing)) << missing;
    }
    EXPECT_THROW(table.at("c"), std::out_of_range);
    EXPECT_EQ(Table().find("a"), Table().end());
}

TEST(SortedTable, InsertOrAssignReplacesInPlaceOrAdds) {
    Table table;
    for (const char* key : {"a", "c", "e"}) table.insert({key, 1});
    // Replacing c keeps its place, while b lands between existing keys and f at the end; the
    // read-back checks both against key order.
    table.insert_or_assign({"c", 2});
    table.insert_or_assign({"b", 3});
    table.insert_or_assign({"f", 4});
    EXPECT_EQ(std::vector<Named>(table.begin(), table.end()),
              (std::vector<Named>{{"a", 1}, {"b", 3}, {"c", 2}, {"e", 1}, {"f", 4}}));
}

TEST(SortedTable, MapEntriesReadAsKeyAndValue) {
    // Entries iterate as key and value pairs, and a repeated emplace keeps the first value, as
    // x=first shows.
    trellis::SortedMap<std::string> map;
    EXPECT_TRUE(map.emplace("y", "second").second);
    EXPECT_TRUE(map.emplace("x", "first").second);
    EXPECT_FALSE(map.emplace("x", "again").second);
    std::vector<std::string> read;
    for (const auto& [key, value] : map) read.push_back(key + "=" + value);
    EXPECT_EQ(read, (std::vector<std::string>{"x=first", "y=second"}));
    EXPECT_EQ(map.at("y"), "second");
    EXPECT_THROW(map.at("z"), std::out_of_range);
}

}  // namespace

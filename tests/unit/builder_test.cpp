/*
 * Checks how trellis::Builder registers modules and creates its invoke key. Modules passed to
 * addModule appear in modules() in the order they were added. Adding a module whose name is
 * already present drops the earlier entry and appends the new one at the end. The reserved names
 * are refused, and each Builder from makeDefault gets its own key. TaggedModule lets two modules
 * share a name while carrying different integers, so a test can tell which one was kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/z85.h"
#include "trellis/builder.h"
#include "trellis/modules.h"

namespace {

// A module that does nothing: initialize always succeeds, and the tag only serves to identify
// which same-named instance survived.
class TaggedModule final : public trellis::Module {
public:
    TaggedModule(std::string name, int tag) : name_(std::move(name)), tag_(tag) {}
    std::string_view name() const override { return name_; }
    trellis::Result<void> initialize(trellis::App&, const nlohmann::json*) override { return trellis::success(); }
    int tag() const { return tag_; }

private:
    std::string name_;
    int tag_;
};

// Copies the names in modules() order, so a comparison checks both which modules are present and
// their sequence.
std::vector<std::string> names(const trellis::Builder& builder) {
    std::vector<std::string> out;
    for (const auto& module : builder.modules()) out.emplace_back(module->name());
    return out;
}

TEST(Builder, RegistersTheFiveExtensionModulesInOrder) {
    auto builder = trellis::Builder::makeDefault();
    for (auto make : {trellis::shellModule, trellis::notificationModule, trellis::dialogModule, trellis::fsModule,
                      trellis::deepLinkModule})
        ASSERT_TRUE(builder.addModule(make()).ok());
    EXPECT_EQ(names(builder), (std::vector<std::string>{"shell", "notification", "dialog", "fs", "deep-link"}));
}

TEST(Builder, SameNamedModuleIsRemovedThenAppendedAtTheEnd) {
    auto builder = trellis::Builder::makeDefault();
    ASSERT_TRUE(builder.addModule(std::make_unique<TaggedModule>("a", 1)).ok());
    ASSERT_TRUE(builder.addModule(std::make_unique<TaggedModule>("b", 2)).ok());
    ASSERT_TRUE(builder.addModule(std::make_unique<TaggedModule>("a", 3)).ok());
    ASSERT_EQ(names(builder), (std::vector<std::string>{"b", "a"}));
    // Entry 1 is "a", and its tag is 3, not 1, so the later module replaced the first rather than
    // the first being moved.
    EXPECT_EQ(static_cast<const TaggedModule&>(*builder.modules()[1]).tag(), 3);
}

TEST(Builder, RefusesReservedNames) {
    auto builder = trellis::Builder::makeDefault();
    for (const char* reserved : {"core", "trellis"}) {
        auto result = builder.addModule(std::make_unique<TaggedModule>(reserved, 0));
        ASSERT_FALSE(result.ok()) << reserved;
        EXPECT_NE(result.error().message.find(reserved), std::string::npos) << reserved;
    }
    EXPECT_TRUE(builder.modules().empty());
    EXPECT_TRUE(builder.addModule(std::make_unique<TaggedModule>("Core", 0)).ok()) << "names compare exactly";
}

// Z85 turns each 4 bytes into 5 characters, so 16 bytes give 16 / 4 × 5 = 20 characters; two
// builders with different keys show the key is not a constant.
TEST(Builder, InvokeKeyIsTwentyZ85CharactersOfSixteenRandomBytes) {
    auto a = trellis::Builder::makeDefault();
    auto b = trellis::Builder::makeDefault();
    ASSERT_EQ(a.invokeKey().size(), 20u);
    auto decoded = trellis::z85Decode(a.invokeKey());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), 16u);
    EXPECT_NE(a.invokeKey(), b.invokeKey());
}

}  // namespace

// What a document makes through the shell (listeners, resources, results on
// their way to it) lives only as long as the document: until another commits
// in its web view, or the view goes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "modules/core_modules.h"
#include "shell/shell_bridge.h"
#include "shell/view_site.h"
#include "unit/module_runner.h"

namespace {

using testing_support::errorOf;

// The bridge key: the shell is built with it and every message from callLater carries it.
constexpr const char* kKey = "0123456789abcdefghij";
constexpr const char* kLocalPage = "trellis://localhost/index.html";
// The identifier the later module answers to; the grant below allows it only in windows whose
// label matches main.
constexpr const char* kLaterIdentifier = "plugin:later|answer";

// Keeps every reply it is given, for the test to answer when it likes: a
// command whose work finishes after its page may have gone.
class LaterModule final : public trellis::Module {
public:
    std::string_view name() const override { return "later"; }
    trellis::Result<void> initialize(trellis::App&, const nlohmann::json*) override { return trellis::success(); }
    bool handles(std::string_view command) const override { return command == "answer"; }
    // The reply is moved into held unanswered; the test calls it after ending the document, to see
    // where the result goes.
    void invoke(const trellis::Invocation&, trellis::Reply reply) override { held.push_back(std::move(reply)); }
    std::vector<trellis::Reply> held;
};

class ViewSiteTest : public testing::Test {
protected:
    // Order matters: grants enter the app context before the shell is built from it, the later
    // module's raw pointer is taken before ownership moves into the list, and the shell exists
    // before the first view is made from it.
    ViewSiteTest() {
        trellis::ResolvedGrants grants;
        trellis::CommandGrant toMain;
        toMain.windowPatterns.push_back(trellis::GlobPattern::compile("main").value());
        grants.allowGrants.emplace(kLaterIdentifier, std::vector<trellis::CommandGrant>{toMain});
        runner_.platform.appContext.permissionAuthority = trellis::AccessAuthority({}, std::move(grants));
        modules_ = trellis::makeCoreModules(channel_);
        auto later = std::make_unique<LaterModule>();
        later_ = later.get();
        modules_.push_back(std::move(later));
        shell_.emplace(runner_.platform.appContext, modules_, kKey, channel_);
        showNewView();
    }

    // A fresh web view takes the window, as when the start page moves on.
    void showNewView() {
        // The old view is destroyed before the new one is constructed, so the old document's
        // listeners and resources are gone before the new view takes the window.
        view_.reset();
        view_.emplace(*shell_, runner_.platform, runner_.platform.window);
    }

    trellis::Module& module(std::string_view name) {
        for (const auto& m : modules_)
            if (m->name() == name) return *m;
        throw std::logic_error("no module " + std::string(name));
    }

    // Commands run at the current view's call site, so they act for whichever document is shown at
    // the moment of the call.
    trellis::Result<nlohmann::json> run(std::string_view moduleName, std::string_view command, nlohmann::json args) {
        return runner_.runAt(view_->callSite(), module(moduleName), command, std::move(args));
    }

    // Calls the later module through the bridge from the shown document; the
    // envelopes its answer delivers are appended to delivered.
    void callLater(std::vector<std::string>& delivered) {
        const std::string message = nlohmann::json{{"key", kKey}, {"cmd", kLaterIdentifier}, {"args", {}}}.dump();
        const auto& bridge = shell_->bridge();
        // The message is classified as coming from the local page and tied to the current call
        // site; each delivered envelope is pushed into the caller's vector.
        ASSERT_TRUE(bridge.receive(message, bridge.classify(kLocalPage), view_->callSite(),
                                   [&delivered](std::string envelope) { delivered.push_back(std::move(envelope)); }));
    }

    const std::vector<std::string>& scripts() const { return runner_.platform.window.scripts; }

    // The two ways a document goes.
    struct End {
        const char* name;
        std::function<void(ViewSiteTest&)> apply;
    };
    // Each loop in the tests runs once per end, so every check holds both for a new commit and for
    // a replaced view.
    static std::vector<End> ends() {
        return {{"another document commits in the view", [](ViewSiteTest& t) { t.view_->committed(); }},
                {"the view goes and a fresh one takes the window", [](ViewSiteTest& t) { t.showNewView(); }}};
    }

    testing_support::ModuleRunner runner_;
    trellis::ResultChannel channel_;
    trellis::ModuleList modules_;
    LaterModule* later_ = nullptr;
    std::optional<trellis::ShellBridge> shell_;
    std::optional<trellis::ViewSite> view_;
};

TEST_F(ViewSiteTest, ListenersAndResourcesGoWithTheirDocument) {
    for (const auto& end : ends()) {
        runner_.platform.window.scripts.clear();
        ASSERT_TRUE(run("event", "listen", {{"event", "saved"}, {"handler", 7}})) << end.name;
        auto rid = run("image", "new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
        ASSERT_TRUE(rid) << end.name << ": " << errorOf(rid);
        // The sentinel's only owner is handed to the document's resources, so the weak_ptr expires
        // only if ending the document released them.
        auto sentinel = std::make_shared<int>(0);
        const std::weak_ptr<int> held = sentinel;
        view_->callSite().resources.add(std::move(sentinel));
        const auto previous = view_->callSite().document;

        end.apply(*this);

        // Either end gives the call site a new document identity.
        EXPECT_NE(view_->callSite().document, previous) << end.name;
        EXPECT_TRUE(held.expired()) << end.name << ": the document's resources are closed";
        const std::string invalid = "resource id " + rid.value().dump() + " is invalid";
        EXPECT_EQ(errorOf(run("image", "size", {{"rid", rid.value()}})), invalid) << end.name;
        EXPECT_EQ(errorOf(run("resources", "close", {{"rid", rid.value()}})), invalid) << end.name;
        auto next = run("image", "new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
        ASSERT_TRUE(next) << end.name;
        // A new id that equalled the old one could let the new document reach an object it never
        // made.
        EXPECT_NE(next.value(), rid.value()) << end.name << ": an id never names another document's object";

        ASSERT_TRUE(run("event", "emit", {{"event", "saved"}})) << end.name;
        // Emitting runs scripts on the window; an empty list shows the old document's listener
        // under handler 7 was dropped.
        EXPECT_TRUE(scripts().empty()) << end.name << ": the old document's listener hears nothing";
        // The new document listens under the same number: it alone hears, once.
        ASSERT_TRUE(run("event", "listen", {{"event", "saved"}, {"handler", 7}})) << end.name;
        ASSERT_TRUE(run("event", "emit", {{"event", "saved"}})) << end.name;
        ASSERT_EQ(scripts().size(), 1u) << end.name;
        // The single script lists id 7, so only the new document's listener fired.
        EXPECT_NE(scripts()[0].find("\"ids\":[7]"), std::string::npos) << end.name << ": " << scripts()[0];
        // Unlistening here lets the next pass start with no listener for saved.
        ASSERT_TRUE(run("event", "unlisten", {{"event", "saved"}, {"eventId", 7}})) << end.name;
    }
}

TEST_F(ViewSiteTest, ResultsForAGoneDocumentReachNoOneAndNothingWaits) {
    const struct {
        const char* name;
        std::size_t size;
    } answers[] = {{"small result", 16}, {"result large enough for the channel", trellis::kChannelThreshold + 1}};
    for (const auto& end : ends()) {
        for (const auto& answer : answers) {
            std::vector<std::string> delivered;
            callLater(delivered);
            ASSERT_EQ(later_->held.size(), 1u);
            end.apply(*this);
            // The reply is answered only after the document has ended; nothing may be delivered
            // and nothing may stay waiting in the channel.
            later_->held.back()(nlohmann::json(std::string(answer.size, 'x')));
            later_->held.clear();
            EXPECT_TRUE(delivered.empty()) << end.name << ", " << answer.name;
            // A large result for a gone document must not stay parked in the channel, where no one
            // is left to fetch it.
            EXPECT_EQ(channel_.waiting(), 0u) << end.name << ", " << answer.name;
        }
    }
    // The document shown now still gets its own large result through the channel.
    std::vector<std::string> delivered;
    callLater(delivered);
    later_->held.back()(nlohmann::json(std::string(trellis::kChannelThreshold + 1, 'x')));
    // A result over the threshold arrives as one envelope naming a channel id instead of the data;
    // fetching that id returns the full string and leaves the channel empty.
    ASSERT_EQ(delivered.size(), 1u);
    const auto id = nlohmann::json::parse(delivered[0]).at("channel").get<std::string>();
    auto fetched = run(trellis::kChannelModuleName, "fetch", {{"id", id}});
    ASSERT_TRUE(fetched) << errorOf(fetched);
    EXPECT_EQ(fetched.value().get<std::string>().size(), trellis::kChannelThreshold + 1);
    EXPECT_EQ(channel_.waiting(), 0u);
}

}  // namespace

/*
 * Tests the message bridge the way a page uses it. Each case builds call text, passes it through
 * the fixture's call helper with a page URL and a window label, then checks the single reply
 * envelope, or that there was none, and what reached stderr. The fixture builds one bridge keyed
 * with kKey. It wires in three recording modules, a grant table that allows a few identifiers only
 * to window "main", and a result channel opened for the fake document. Recording modules log each
 * command and the grant count they were handed, so a test can tell which calls got past the checks
 * to dispatch.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/bridge_texts.h"
#include "core/json_depth.h"
#include "core/message_bridge.h"
#include "unit/fake_platform.h"

namespace {

using trellis::CommandGrant;

// The bridge's key. A message must carry exactly this text to get any reply at all.
constexpr const char* kKey = "0123456789abcdefghij";
// Classified as a local page; in these tables it is the only page that grants apply to.
constexpr const char* kAsset = "http://trellis.localhost/index.html";
// A remote page: no grant applies to it here, so from it only the exempt channel fetch is answered
// by a module.
constexpr const char* kCloud = "https://app.quorvane.com/workspace";
// The development server classifies as remote too, so even a granted identifier is refused from
// it.
constexpr const char* kDevServer = "http://localhost:3000/";

// Two local grants to window "main" for each of a few identifiers, as the real table has them.
trellis::AccessAuthority grantedAuthority() {
    trellis::ResolvedGrants grants;
    CommandGrant toMain;
    // The pattern "main" matches that window label and not "other", as the failure table relies
    // on.
    toMain.windowPatterns.push_back(trellis::GlobPattern::compile("main").value());
    // ghost has a grant but no module, and activity_name has a grant but no handler, so their rows
    // get past the grant check and fail at the later lookups.
    for (const char* identifier :
         {"plugin:dialog|message", "plugin:window|inner_size", "plugin:window|activity_name", "plugin:ghost|thing"})
        grants.allowGrants.emplace(identifier, std::vector<CommandGrant>(2, toMain));
    // No permission sets, only the resolved allow grants.
    return trellis::AccessAuthority({}, std::move(grants));
}

// Records the calls it answers; knows only the commands it is given.
class RecordingModule final : public trellis::Module {
public:
    RecordingModule(std::string name, std::set<std::string> commands)
        : name_(std::move(name)), commands_(std::move(commands)) {}
    std::string_view name() const override { return name_; }
    trellis::Result<void> initialize(trellis::App&, const nlohmann::json*) override { return trellis::success(); }
    // Membership is exact, so any command missing from the set reaches the bridge's "Command ...
    // not found" answer.
    bool handles(std::string_view command) const override { return commands_.contains(std::string(command)); }
    // Replies before it returns, either with a preset result or with an echo of the command and
    // arguments.
    void invoke(const trellis::Invocation& call, trellis::Reply reply) override {
        calls.push_back(std::string(call.command));
        // Keeps only the latest call's count, so tests read it after the last dispatch to see how
        // many grants came with it.
        grantsSeen = call.grants.size();
        if (nextResult) {
            reply(std::move(*nextResult));
            nextResult.reset();
            return;
        }
        // The echo lets tests check that arguments reached the module whole and unchanged.
        reply(nlohmann::json{{"ran", call.command}, {"args", call.args}});
    }
    std::vector<std::string> calls;
    std::size_t grantsSeen = 0;
    std::optional<nlohmann::json> nextResult;  // answers the next call instead of the echo

private:
    std::string name_;
    std::set<std::string> commands_;
};

// Holds what one reply envelope carried: ok goes to value, err to error, channel to parked;
// replied stays false when the bridge drops the message.
struct Outcome {
    bool replied = false;
    std::optional<nlohmann::json> value;
    std::string error;
    std::optional<std::string> parked;
};

class BridgeTest : public testing::Test {
protected:
    // The channel must know the fake document before a large result is parked for it; take and
    // close later use that same document id.
    BridgeTest() { parked_.open(platform_.site.document); }

    // Order matters: module(0), module(1) and module(2) below index into this list for dialog_,
    // window_ and channel_.
    static trellis::ModuleList recordingModules() {
        trellis::ModuleList modules;
        modules.push_back(std::make_unique<RecordingModule>("dialog", std::set<std::string>{"message"}));
        // no handler for activity_name
        modules.push_back(std::make_unique<RecordingModule>("window", std::set<std::string>{"inner_size"}));
        modules.push_back(
            std::make_unique<RecordingModule>(std::string(trellis::kChannelModuleName), std::set<std::string>{"fetch"}));
        return modules;
    }
    // The static_cast holds only because recordingModules puts nothing but RecordingModule objects
    // in the list.
    RecordingModule& module(std::size_t index) { return static_cast<RecordingModule&>(*modules_[index]); }

    // Sets the window label the fake platform reports, classifies the page URL, and parses the one
    // envelope sent back; a second reply fails the test.
    Outcome call(const std::string& message, std::string_view page, std::string_view window = "main") {
        Outcome out;
        platform_.window.labelText = window;
        bool delivered = bridge_.receive(message, bridge_.classify(page), platform_.site, [&](std::string envelope) {
            EXPECT_FALSE(out.replied) << "second reply";
            out.replied = true;
            auto reply = nlohmann::json::parse(envelope);
            if (reply.contains("ok")) out.value = reply["ok"];
            if (reply.contains("err")) out.error = reply["err"];
            if (reply.contains("channel")) out.parked = reply["channel"];
        });
        // receive must return true exactly when a reply was sent and false when the message was
        // dropped.
        EXPECT_EQ(delivered, out.replied) << message.substr(0, 200);
        return out;
    }

    // Builds the transport shape with the fixed arguments {"n":1}; the key defaults to the real
    // one.
    static std::string message(std::string_view cmd, std::string_view key = kKey) {
        return nlohmann::json{{"key", key}, {"cmd", cmd}, {"args", {{"n", 1}}}}.dump();
    }

    testing_support::FakePlatform platform_;
    // Members initialize in declaration order, so modules_ exists before the references taken into
    // it below.
    trellis::ModuleList modules_ = recordingModules();
    RecordingModule& dialog_ = module(0);
    RecordingModule& window_ = module(1);
    RecordingModule& channel_ = module(2);
    trellis::ResultChannel parked_;
    trellis::AccessAuthority authority_ = grantedAuthority();
    // Declared last so that every member it is built from already exists when it is constructed.
    trellis::MessageBridge bridge_{authority_, modules_, kKey, {}, parked_};
};

// One dispatch case: the caller's page and window label, the identifier sent, and the expected
// error text.
struct Row {
    const char* name;
    const char* page;
    const char* window;
    const char* identifier;
    const char* error;  // empty: answered by the module
};

TEST_F(BridgeTest, FailureTableAndEdgeCases) {
    // All rows run in order against one bridge, so the module call logs accumulate and are checked
    // once after the loop.
    const Row rows[] = {
        {"granted local call is dispatched", kAsset, "main", "plugin:dialog|message", ""},
        {"no grant: remote page", kCloud, "main", "plugin:dialog|message", "Command plugin:dialog|message not allowed by ACL"},
        {"no grant: development server", kDevServer, "main", "plugin:window|inner_size",
         "Command plugin:window|inner_size not allowed by ACL"},
        {"no grant: command outside the table", kAsset, "main", "plugin:window|set_title",
         "Command plugin:window|set_title not allowed by ACL"},
        {"no grant: other window label", kAsset, "other", "plugin:dialog|message",
         "Command plugin:dialog|message not allowed by ACL"},
        {"no grant: case differs", kAsset, "main", "plugin:Dialog|message", "Command plugin:Dialog|message not allowed by ACL"},
        {"remote unknown module refused before lookup of modules", kCloud, "main", "plugin:nosuch|x",
         "Command plugin:nosuch|x not allowed by ACL"},
        {"granted but no module of that name", kAsset, "main", "plugin:ghost|thing", "plugin ghost not found"},
        {"granted but module has no handler", kAsset, "main", "plugin:window|activity_name",
         "Command activity_name not found"},
        {"application command from local page", kAsset, "main", "do_something", "Command do_something not found"},
        {"application command from remote page", kCloud, "main", "do_something",
         "Command do_something not allowed by ACL"},
        {"exempt channel fetch from local page", kAsset, "main", "plugin:__trellis_channel__|fetch", ""},
        {"exempt channel fetch from remote page", kCloud, "main", "plugin:__trellis_channel__|fetch", ""},
    };
    for (const Row& row : rows) {
        auto out = call(message(row.identifier), row.page, row.window);
        EXPECT_TRUE(out.replied) << row.name;
        // Tests only the first character: an empty literal means the module itself must answer
        // with its echo.
        if (*row.error) {
            EXPECT_EQ(out.error, row.error) << row.name;
            EXPECT_FALSE(out.value) << row.name;
        } else {
            EXPECT_TRUE(out.error.empty()) << row.name << ": " << out.error;
            EXPECT_TRUE(out.value) << row.name;
            if (out.value) {
                EXPECT_EQ((*out.value)["args"], (nlohmann::json{{"n", 1}})) << row.name;
            }
        }
    }
    // Only the admitted calls reached modules; refusals consulted none.
    EXPECT_EQ(dialog_.calls, std::vector<std::string>{"message"});
    // Each granted identifier carries two grants for "main", and dispatch handed both to the
    // module.
    EXPECT_EQ(dialog_.grantsSeen, 2u);
    EXPECT_TRUE(window_.calls.empty());
    // Both fetches ran, from the local and the remote page, because the channel fetch is exempt
    // from grants and so carries none.
    EXPECT_EQ(channel_.calls, (std::vector<std::string>{"fetch", "fetch"}));
    EXPECT_EQ(channel_.grantsSeen, 0u);
}

TEST_F(BridgeTest, DropsWrongKeysAndMalformedMessagesWithOneQuietLine) {
    // Marker text that must never appear in the logged line.
    const std::string secretArg = "payload-secret-7731";
    // Every row either fails the key check or cannot be read as a keyed call, so none of them may
    // get a reply.
    const std::pair<const char*, std::string> rows[] = {
        {"other key", nlohmann::json{{"key", "x" + std::string(kKey).substr(1)}, {"cmd", "plugin:dialog|message"},
                                     {"args", {{"s", secretArg}}}}.dump()},
        {"key a prefix of the real one", message("plugin:dialog|message", std::string(kKey).substr(0, 19))},
        {"key longer than the real one", message("plugin:dialog|message", std::string(kKey) + "z")},
        {"missing key", nlohmann::json{{"cmd", "plugin:dialog|message"}, {"args", {{"s", secretArg}}}}.dump()},
        {"not JSON", "{\"key\":\"" + std::string(kKey) + "\",\"cmd\":" + secretArg},
        {"array", "[1,2,3]"},
        {"key of the wrong type", nlohmann::json{{"key", 5}, {"cmd", "plugin:dialog|message"}}.dump()},
        {"empty text", ""},
        {"bytes that are not UTF-8", "{\"key\":\"" + std::string(kKey) + "\",\"cmd\":\"plugin:\xff|x\"}"},
    };
    for (const auto& [name, text] : rows) {
        testing::internal::CaptureStderr();
        auto out = call(text, kAsset);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(out.replied) << name;
        // One dropped message writes exactly one line, and that line holds neither the key, nor
        // the key minus its first character (the tail of the "other key" row), nor argument text.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << name << ": " << err;
        EXPECT_EQ(err.find(kKey), std::string::npos) << name;
        EXPECT_EQ(err.find(std::string(kKey).substr(1)), std::string::npos) << name;
        EXPECT_EQ(err.find(secretArg), std::string::npos) << name;
    }
    EXPECT_TRUE(dialog_.calls.empty());
    // The bridge goes on answering after all of them.
    EXPECT_TRUE(call(message("plugin:dialog|message"), kAsset).value);
}

// Past the key, every call is answered, whatever its form: in the order of the
// checks, so a remote page learns nothing but the refusal.
TEST_F(BridgeTest, EveryKeyedCallIsAnsweredWhateverItsForm) {
    // Every row carries the right key, so each gets exactly one answer and nothing on stderr. A
    // missing cmd reads like an empty identifier, and a non-text identifier is shown as its JSON
    // dump, for example [1,2]. Non-object arguments are refused only after the grant check and the
    // module lookup: a remote page gets the ACL refusal, and ghost gets the module error.
    const struct {
        const char* name;
        nlohmann::json message;
        const char* page;
        const char* error;
    } rows[] = {
        {"empty identifier, local", {{"key", kKey}, {"cmd", ""}}, kAsset, "Command  not found"},
        {"empty identifier, remote", {{"key", kKey}, {"cmd", ""}}, kCloud, "Command  not allowed by ACL"},
        {"no identifier", {{"key", kKey}}, kAsset, "Command  not found"},
        {"identifier not a text, local", {{"key", kKey}, {"cmd", {1, 2}}}, kAsset, "Command [1,2] not found"},
        {"identifier not a text, remote", {{"key", kKey}, {"cmd", 5}}, kCloud, "Command 5 not allowed by ACL"},
        {"arguments a number, granted", {{"key", kKey}, {"cmd", "plugin:dialog|message"}, {"args", 5}}, kAsset,
         "invalid args for plugin:dialog|message: expected an object"},
        {"arguments a list, granted", {{"key", kKey}, {"cmd", "plugin:dialog|message"}, {"args", {1, 2}}}, kAsset,
         "invalid args for plugin:dialog|message: expected an object"},
        {"arguments a text, granted", {{"key", kKey}, {"cmd", "plugin:dialog|message"}, {"args", "text"}}, kAsset,
         "invalid args for plugin:dialog|message: expected an object"},
        {"arguments a text, remote", {{"key", kKey}, {"cmd", "plugin:dialog|message"}, {"args", "text"}}, kCloud,
         "Command plugin:dialog|message not allowed by ACL"},
        {"arguments a text, no module", {{"key", kKey}, {"cmd", "plugin:ghost|thing"}, {"args", "text"}}, kAsset,
         "plugin ghost not found"},
    };
    for (const auto& row : rows) {
        testing::internal::CaptureStderr();
        auto out = call(row.message.dump(), row.page);
        // Empty stderr is what separates an answered call from a dropped one, which always logs a
        // line.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << row.name;
        EXPECT_TRUE(out.replied) << row.name;
        EXPECT_EQ(out.error, row.error) << row.name;
    }
    EXPECT_TRUE(dialog_.calls.empty()) << "a module never sees arguments it cannot use";
}

// The arguments are read only for a call that passed every check before
// dispatch: a refusal never depends on them, and an admitted call still needs
// them whole. Their text stands where it is: nothing in them is JSON.
TEST_F(BridgeTest, ArgumentsAreReadOnlyForAdmittedCalls) {
    // The key as a JSON string literal, quotes included, so keyed can splice raw text right after
    // it.
    const std::string key = nlohmann::json(kKey).dump();
    auto keyed = [&](std::string_view rest) { return "{\"key\":" + key + std::string(rest); };
    // Three kinds of invalid JSON: a lone surrogate escape, a misspelled literal and an empty
    // array slot.
    const std::string notJson = R"({"data":"\ud800","n":tru,"m":[1,,2]})";
    const std::string acl = "Command plugin:dialog|message not allowed by ACL";
    // Rows whose error is empty expect exactly this line on stderr and no reply.
    const std::string dropped = std::string(trellis::texts::kMalformedCallLine) + "\n";
    // Refused rows are answered despite unreadable arguments, because refusal rests only on the
    // key, the page and the identifier. Granted rows, the local application command and the exempt
    // fetch all go on to read their arguments, so unreadable ones drop the whole call.
    const struct {
        const char* name;
        std::string message;
        const char* page;
        std::string error;   // the answer; empty: dropped with the malformed line
    } rows[] = {
        {"refused, remote", keyed(R"(,"cmd":"plugin:dialog|message","args":)" + notJson + "}"), kCloud, acl},
        {"refused, command without grant", keyed(R"(,"cmd":"plugin:window|set_title","args":)" + notJson + "}"),
         kAsset, "Command plugin:window|set_title not allowed by ACL"},
        {"refused, identifier a number", keyed(R"(,"cmd":123,"args":)" + notJson + "}"), kCloud,
         "Command 123 not allowed by ACL"},
        {"refused, identifier escaped", keyed(R"(,"cmd":"plugin:\u00e9|x","args":)" + notJson + "}"), kCloud,
         "Command plugin:\u00e9|x not allowed by ACL"},
        {"refused, arguments first", R"({"args":)" + notJson + R"(,"cmd":"plugin:dialog|message","key":)" + key + "}",
         kCloud, acl},
        {"refused, another member no JSON", keyed(R"(,"cmd":"plugin:dialog|message","x":[1 2],"args":{}})"), kCloud,
         acl},
        {"granted", keyed(R"(,"cmd":"plugin:dialog|message","args":)" + notJson + "}"), kAsset, ""},
        {"granted, another member no JSON", keyed(R"(,"cmd":"plugin:dialog|message","x":[1 2],"args":{}})"), kAsset,
         ""},
        {"application command from a local page", keyed(R"(,"cmd":"do_something","args":)" + notJson + "}"), kAsset,
         ""},
        {"exempt channel fetch", keyed(R"(,"cmd":"plugin:__trellis_channel__|fetch","args":)" + notJson + "}"),
         kCloud, ""},
    };
    for (const auto& row : rows) {
        testing::internal::CaptureStderr();
        auto out = call(row.message, row.page);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.replied, !row.error.empty()) << row.name;
        EXPECT_EQ(out.error, row.error) << row.name;
        EXPECT_EQ(err, row.error.empty() ? dropped : "") << row.name;
    }
    // Nothing with broken arguments reached a module, not even the exempt fetch.
    EXPECT_TRUE(dialog_.calls.empty());
    EXPECT_TRUE(channel_.calls.empty());

    // The key is checked before anything of the arguments, as before the rest.
    testing::internal::CaptureStderr();
    // A wrong key wins over broken arguments: the log line is the key mismatch line, not the
    // malformed one.
    EXPECT_FALSE(call(R"({"key":"x","cmd":"plugin:dialog|message","args":)" + notJson + "}", kAsset).replied);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(trellis::texts::kKeyMismatchLine) + "\n");
    // Readable arguments of the same calls still arrive whole.
    auto out = call(keyed(R"(,"cmd":"plugin:dialog|message","x":[1],"args":{"data":"\u00e9","n":[1,2]}})"), kAsset);
    ASSERT_TRUE(out.value);
    EXPECT_EQ((*out.value)["args"], (nlohmann::json{{"data", "\u00e9"}, {"n", {1, 2}}}));
}

TEST_F(BridgeTest, MissingArgumentsAreAnEmptyObject) {
    // An absent args member reaches the module as {}, not as null.
    auto out = call(nlohmann::json{{"key", kKey}, {"cmd", "plugin:dialog|message"}}.dump(), kAsset);
    ASSERT_TRUE(out.value);
    EXPECT_EQ((*out.value)["args"], nlohmann::json::object());
}

TEST_F(BridgeTest, LargeResultsWaitInTheChannelExceptWhatTheChannelHandsOut) {
    // One character over the threshold is enough, since the echoed result holds this string plus
    // more.
    const std::string big(trellis::kChannelThreshold + 1, 'x');
    auto out = call(nlohmann::json{{"key", kKey}, {"cmd", "plugin:dialog|message"}, {"args", {{"s", big}}}}.dump(), kAsset);
    // The reply carries a channel id instead of the ok value.
    ASSERT_TRUE(out.parked);
    EXPECT_EQ(out.parked->size(), 32u) << "128 random bits";
    const trellis::DocumentId caller = platform_.site.document;
    // take checks the document id: another document gets nothing, and the entry stays for the
    // caller, as the next take shows.
    EXPECT_FALSE(parked_.take(trellis::DocumentId{99}, *out.parked)) << "only the calling document takes it";
    auto payload = parked_.take(caller, *out.parked);
    ASSERT_TRUE(payload);
    EXPECT_EQ(nlohmann::json::parse(*payload)["args"]["s"], big);
    // A second take with the same id fails, because taking removes the entry.
    EXPECT_FALSE(parked_.take(caller, *out.parked)) << "handed out once";

    // The fetch command's own result comes back inline even when it is large, and here from a
    // remote page, since fetch is exempt from grants.
    out = call(nlohmann::json{{"key", kKey}, {"cmd", trellis::kChannelFetchIdentifier}, {"args", {{"s", big}}}}.dump(),
               kCloud);
    EXPECT_FALSE(out.parked);
    ASSERT_TRUE(out.value);
    EXPECT_EQ((*out.value)["args"]["s"], big);

    out = call(nlohmann::json{{"key", kKey}, {"cmd", "plugin:dialog|message"}, {"args", {{"s", big}}}}.dump(), kAsset);
    ASSERT_TRUE(out.parked);
    // Closing the document discards what waits for it, which leaves the channel empty.
    parked_.close(caller);
    EXPECT_FALSE(parked_.take(caller, *out.parked)) << "dropped with its document";
    EXPECT_EQ(parked_.waiting(), 0u);
}

TEST_F(BridgeTest, OddUnicodeInIdentifiersIsEchoedAsSent) {
    auto out = call("{\"key\":\"" + std::string(kKey) + "\",\"cmd\":\"plugin:\u00e9\\ud83d\\ude00|x\"}", kCloud);
    EXPECT_EQ(out.error, "Command plugin:\u00e9\U0001F600|x not allowed by ACL");
}

// depth levels of arrays or of objects around inner, as JSON text.
std::string nested(std::size_t depth, bool objects, std::string_view inner = "1") {
    std::string text;
    // Six characters per level covers the object form: five for the opener and one for the closing
    // brace.
    text.reserve(depth * 6 + inner.size());
    for (std::size_t i = 0; i < depth; ++i) text += objects ? "{\"a\":" : "[";
    text += inner;
    text.append(depth, objects ? '}' : ']');
    return text;
}

// Writing, copying or comparing a value recurses once per level: a call or a
// result nested past the limit is refused whole, before any of that.
TEST_F(BridgeTest, NothingNestedPastTheLimitGoesThroughTheBridge) {
    // Far past the limit, so any per-level recursion on such a value would go this deep.
    constexpr std::size_t kDeep = 100'000;
    const std::string key = nlohmann::json(kKey).dump();
    // fill puts "call" into the shared template, and the assert pins its wording to kMaxNesting.
    const std::string tooDeep = trellis::texts::fill(trellis::texts::kNestedTooDeep, "call");
    ASSERT_EQ(tooDeep, "call nested deeper than " + std::to_string(trellis::kMaxNesting) + " levels");
    const std::string fetch = nlohmann::json(trellis::kChannelFetchIdentifier).dump();
    auto keyed = [&](const std::string& cmd, const std::string& args) {
        return "{\"key\":" + key + ",\"cmd\":" + cmd + ",\"args\":" + args + "}";
    };
    // Brackets inside strings, behind escaped quotes and backslashes, nest nothing.
    const std::string bracketsInText =
        nlohmann::json{{"s", "\\\"" + std::string(kDeep, '[')}, {"t", std::string(kDeep, '{') + "\\"}}.dump();
    // Answered and TooDeep get a reply; Malformed and WrongKey are dropped with their log line.
    enum class Expect { Answered, TooDeep, Malformed, WrongKey };
    // With the key read before the deep value, the call is answered TooDeep, or dropped with the
    // key mismatch line when the key is wrong; with no key read first, it is dropped as malformed.
    // The outer message object counts as a level, so arguments nested kMaxNesting - 1 deep pass
    // and kMaxNesting deep fail.
    const struct {
        const char* name;
        std::string message;
        Expect expect;
        const char* page = kAsset;
    } rows[] = {
        {"identifier: arrays", keyed(nested(kDeep, false), "{}"), Expect::TooDeep},
        {"identifier: objects", keyed(nested(kDeep, true), "{}"), Expect::TooDeep},
        {"arguments: arrays", keyed("\"plugin:dialog|message\"", nested(kDeep, false)), Expect::TooDeep},
        {"arguments: objects", keyed("\"plugin:dialog|message\"", nested(kDeep, true)), Expect::TooDeep},
        {"arguments: objects, remote page", keyed("\"plugin:dialog|message\"", nested(kDeep, true)), Expect::TooDeep,
         kCloud},
        {"fetch id: arrays", keyed(fetch, "{\"id\":" + nested(kDeep, false) + "}"), Expect::TooDeep},
        {"fetch id: objects", keyed(fetch, "{\"id\":" + nested(kDeep, true) + "}"), Expect::TooDeep},
        {"key after the nesting", "{\"cmd\":" + nested(kDeep, false) + ",\"key\":" + key + "}", Expect::Malformed},
        {"no key", "{\"cmd\":" + nested(kDeep, true) + "}", Expect::Malformed},
        {"unclosed", std::string(kDeep, '['), Expect::Malformed},
        {"wrong key", "{\"key\":\"x\",\"cmd\":" + nested(kDeep, false) + "}", Expect::WrongKey},
        {"at the limit", keyed("\"plugin:dialog|message\"", nested(trellis::kMaxNesting - 1, true)), Expect::Answered},
        {"one past the limit", keyed("\"plugin:dialog|message\"", nested(trellis::kMaxNesting, false)), Expect::TooDeep},
        {"brackets in texts", keyed("\"plugin:dialog|message\"", bracketsInText), Expect::Answered},
    };
    for (const auto& row : rows) {
        testing::internal::CaptureStderr();
        auto out = call(row.message, row.page);
        const std::string err = testing::internal::GetCapturedStderr();
        switch (row.expect) {
            case Expect::Answered:
                EXPECT_TRUE(out.value) << row.name << ": " << out.error;
                break;
            case Expect::TooDeep:
                EXPECT_EQ(out.error, tooDeep) << row.name;
                break;
            case Expect::Malformed:
            case Expect::WrongKey:
                EXPECT_FALSE(out.replied) << row.name;
                EXPECT_EQ(err, std::string(row.expect == Expect::Malformed ? trellis::texts::kMalformedCallLine
                                                                           : trellis::texts::kKeyMismatchLine) +
                                   "\n")
                    << row.name;
                break;
        }
    }
    // Only the "at the limit" and "brackets in texts" rows reached dialog.
    EXPECT_EQ(dialog_.calls.size(), 2u) << "only the calls within the limit reached the module";
    EXPECT_TRUE(channel_.calls.empty());

    const std::string resultTooDeep = trellis::texts::fill(trellis::texts::kNestedTooDeep, "result");
    const struct {
        const char* name;
        std::string result;
        bool answered;
    } results[] = {
        {"result: arrays", nested(kDeep, false), false},
        {"result: objects", nested(kDeep, true), false},
        {"result at the limit", nested(trellis::kMaxNesting, true), true},
        {"result one past the limit", nested(trellis::kMaxNesting + 1, false), false},
    };
    for (const auto& row : results) {
        // nextResult replaces the echo, so the module returns exactly this depth: kMaxNesting
        // levels pass, and one more is refused with the result wording.
        dialog_.nextResult = nlohmann::json::parse(row.result);
        auto out = call(message("plugin:dialog|message"), kAsset);
        EXPECT_EQ(out.value.has_value(), row.answered) << row.name;
        EXPECT_EQ(out.error, row.answered ? "" : resultTooDeep) << row.name;
    }
    EXPECT_TRUE(call(message("plugin:dialog|message"), kAsset).value) << "the bridge goes on answering";
}

// fill inserts the value verbatim: braces inside it are not taken as another placeholder, and path
// text is not normalized.
TEST(BridgeTexts, FillReplacesThePlaceholderWithTheValueAsSent) {
    EXPECT_EQ(trellis::texts::fill(trellis::texts::kNotAllowedByAcl, "plugin:x|{}"),
              "Command plugin:x|{} not allowed by ACL");
    EXPECT_EQ(trellis::texts::fill(trellis::texts::kForbiddenPath, "/a/../b"), "forbidden path: /a/../b");
}

}  // namespace

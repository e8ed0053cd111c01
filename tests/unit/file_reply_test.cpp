// What a page gets for a file it reads: the reply texts of read_file and
// read_text_file through the bridge and the channel, and the refusal of a
// file too large to answer.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/descriptor_io.h"
#include "core/file_scope.h"
#include "core/message_bridge.h"
#include "modules/core_modules.h"
#include "trellis/modules.h"
#include "unit/fake_platform.h"
#include "unit/temp_xdg_home.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "0123456789abcdefghij";
constexpr const char* kAsset = "http://trellis.localhost/index.html";
constexpr const char* kIdentifier = "com.quorvane.desktop";

std::string randomBytes(std::size_t size) {
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
}

// The reply the page always got for bytes: the JSON library's text of the array of numbers.
std::string expectedReply(const std::string& bytes) {
    return "{\"ok\":" + nlohmann::json(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).dump() + "}";
}

// The start of a reply, for failure messages: a wrong one can be megabytes.
std::string head(const std::string& reply) {
    constexpr std::size_t kShown = 300;
    if (reply.size() <= kShown) return reply;
    return reply.substr(0, kShown) + "... (" + std::to_string(reply.size()) + " characters)";
}

// The refusal of a file past the limit, as the page gets it.
std::string tooLargeReply(const std::string& path) {
    return nlohmann::json::object({{"err", "failed to read file " + path + ": File too large (more than " +
                                               std::to_string(trellis::kMaxWholeRead) + " bytes)"}})
        .dump();
}

// The fs module and the channel behind the bridge, as a local page of window
// "main" reaches them, with the program's scope: the application folders.
class FileReplyTest : public testing::Test {
protected:
    FileReplyTest() {
        platform_.appContext.config.identifier = kIdentifier;
        modules_.push_back(trellis::fsModule());
        modules_.push_back(trellis::makeChannelModule(channel_));
        channel_.open(platform_.site.document);  // the calling document is shown
        fs::create_directories(data());
    }

    static trellis::AccessAuthority authority() {
        trellis::ResolvedGrants grants;
        trellis::CommandGrant toMain;
        toMain.windowPatterns.push_back(trellis::GlobPattern::compile("main").value());
        for (const char* identifier : {"plugin:fs|read_file", "plugin:fs|read_text_file"})
            grants.allowGrants.emplace(identifier, std::vector<trellis::CommandGrant>{toMain});
        trellis::ScopeLists scope;
        for (const char* pattern : {"$APPDATA/**", "$APPCACHE/**"}) scope.allow.push_back({{"path", pattern}});
        grants.globalScopes.emplace("fs", std::move(scope));
        return trellis::AccessAuthority({}, std::move(grants));
    }

    std::string data() const { return home_.root() + "/share/" + kIdentifier; }

    // The envelope the page's transport receives for one call.
    std::string call(std::string_view command, nlohmann::json args) {
        const std::string message = nlohmann::json{{"key", kKey}, {"cmd", command}, {"args", args}}.dump();
        std::optional<std::string> envelope;
        EXPECT_TRUE(bridge_.receive(message, bridge_.classify(kAsset), platform_.site,
                                    [&](std::string text) { envelope = std::move(text); }));
        const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
        while (!envelope && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
        return envelope.value_or("no answer");
    }

    // The envelope of the whole answer: a parked one fetched as the transport does.
    std::string read(std::string_view command, const std::string& name, const std::string& base = "AppData") {
        std::string envelope = call(command, {{"path", name}, {"options", {{"baseDir", base}}}});
        const auto reply = nlohmann::json::parse(envelope);
        if (!reply.contains("channel")) return envelope;
        ++fetched_;
        return call(trellis::kChannelFetchIdentifier, {{"id", reply["channel"]}});
    }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(data() + "/" + name, std::ios::binary) << bytes;
    }

    testing_support::TempXdgHome home_;
    testing_support::FakePlatform platform_;
    trellis::ResultChannel channel_;
    trellis::ModuleList modules_;
    trellis::AccessAuthority authority_ = authority();
    trellis::MessageBridge bridge_{authority_, modules_, kKey, {}, channel_};
    int fetched_ = 0;
};

TEST_F(FileReplyTest, BytesReachThePageAsTheArrayOfNumbersTheyAlwaysWere) {
    std::string everyValue;
    for (int value = 0; value < 256; ++value) everyValue.push_back(static_cast<char>(value));
    const struct {
        const char* name;
        std::string bytes;
        bool parked;
    } rows[] = {
        {"empty", "", false},
        {"every byte value", everyValue, false},
        {"a few KiB", randomBytes(5000), false},
        {"past the channel threshold", randomBytes(trellis::kChannelThreshold), true},
    };
    for (const auto& row : rows) {
        write("file.bin", row.bytes);
        const int fetchedBefore = fetched_;
        const std::string reply = read("plugin:fs|read_file", "file.bin");
        EXPECT_TRUE(reply == expectedReply(row.bytes)) << row.name << ": " << head(reply);
        EXPECT_EQ(fetched_ - fetchedBefore, row.parked ? 1 : 0) << row.name;
    }
    EXPECT_EQ(channel_.waiting(), 0u);
}

TEST_F(FileReplyTest, TextPastTheChannelThresholdComesBackWhole) {
    std::string text;
    while (text.size() <= trellis::kChannelThreshold) text += "line \"quoted\" \u00e9\n";
    write("note.txt", text);
    const std::string reply = read("plugin:fs|read_text_file", "note.txt");
    EXPECT_TRUE(reply == nlohmann::json::object({{"ok", text}}).dump()) << head(reply);
    EXPECT_EQ(fetched_, 1);
}

// A file past the limit is refused before it is read: the process lives and
// the page gets the reason. Sparse files, so no disk is used.
TEST_F(FileReplyTest, AFileTooLargeToAnswerIsRefusedWithItsReason) {
    const std::pair<const char*, off_t> rows[] = {
        {"one byte past the limit", static_cast<off_t>(trellis::kMaxWholeRead) + 1},
        {"a terabyte", off_t{1} << 40},
    };
    for (const auto& [name, size] : rows) {
        write("large.bin", "");
        ASSERT_EQ(truncate((data() + "/large.bin").c_str(), size), 0) << name;
        for (const char* command : {"plugin:fs|read_file", "plugin:fs|read_text_file"})
            EXPECT_EQ(head(read(command, "large.bin")), tooLargeReply(data() + "/large.bin")) << name << ", " << command;
    }
}

// A device that never ends, reached through an application folder that is a
// link to /dev: read up to the limit, then refused.
TEST_F(FileReplyTest, ASourceThatNeverEndsIsRefused) {
    fs::create_directories(home_.root() + "/cache");
    fs::create_symlink("/dev", home_.root() + "/cache/" + kIdentifier);
    EXPECT_EQ(head(read("plugin:fs|read_file", "zero", "AppCache")), tooLargeReply("/dev/zero"));
}

// The limit itself: a file of exactly that many bytes is read whole; one
// byte more, or a source that goes on, is not.
TEST(ReadWhole, ReadsUpToTheLimitAndNoMore) {
    testing_support::TempXdgHome home;
    constexpr std::size_t kLimit = 1000;
    const std::string folder = home.root() + "/share/" + kIdentifier;
    fs::create_directories(folder);
    fs::create_directories(home.root() + "/cache");
    fs::create_symlink("/dev", home.root() + "/cache/" + kIdentifier);
    const std::string bytes = randomBytes(kLimit + 1);
    std::ofstream(folder + "/exact.bin", std::ios::binary) << bytes.substr(0, kLimit);
    std::ofstream(folder + "/over.bin", std::ios::binary) << bytes;
    trellis::ScopeLists lists;
    for (const char* pattern : {"$APPDATA/**", "$APPCACHE/**"}) lists.allow.push_back({{"path", pattern}});
    const auto scope = trellis::FileScope::make({}, &lists, {}, kIdentifier);
    const auto readAt = [&](const std::string& path) {
        auto opened = scope.admit(path, std::nullopt);
        if (!opened) return trellis::Result<std::string>(opened.error());
        return trellis::readWhole(opened.value(), kLimit);
    };

    auto exact = readAt(folder + "/exact.bin");
    ASSERT_TRUE(exact) << exact.error().message;
    EXPECT_EQ(exact.value(), bytes.substr(0, kLimit));
    const std::pair<std::string, std::string> refused[] = {
        {folder + "/over.bin", folder + "/over.bin"},
        {home.root() + "/cache/" + kIdentifier + "/zero", "/dev/zero"},
    };
    for (const auto& [path, location] : refused) {
        auto read = readAt(path);
        ASSERT_FALSE(read) << path;
        EXPECT_EQ(read.error().message, "failed to read file " + location + ": File too large (more than 1000 bytes)");
    }
}

}  // namespace

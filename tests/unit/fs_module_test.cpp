/*
 * Tests of the fs module through ModuleRunner, which sends each call to fsModule with the
 * fixture's scope lists. The temporary home holds a data folder, a denied web view folder inside
 * it, a file outside the scope, and links in, out and in a loop. Rows check the replies of reads,
 * listings, existence checks, folder making and line-by-line reading, the "forbidden path"
 * refusals, and the wording of system errors. The last tests drive runOffMain directly: work runs
 * on a small pool of workers, and each answer is delivered on the main thread while the test
 * iterates the default GLib main context.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/main_dispatch.h"
#include "trellis/modules.h"
#include "unit/module_runner.h"
#include "unit/temp_xdg_home.h"

namespace {

namespace fs = std::filesystem;
using testing_support::errorOf;

// "/." repeated past the longest path the kernel takes (4096 bytes).
const std::string kPadding = [] {
    // Starting with "." makes the padding a relative path under the base folder; growing by "/."
    // from one character, it stops at 4097 characters.
    std::string padding = ".";
    while (padding.size() <= 4096) padding += "/.";
    return padding;
}();

class FsModuleTest : public testing::Test {
protected:
    FsModuleTest() {
        // Only $APPDATA is allowed bare, so the data folder itself, reached as "." under AppData,
        // can be listed.
        for (const char* p : {"$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA/**", "$APPCACHE/**",
                              "$APPLOG/**"})
            scope_.allow.push_back({{"path", p}});
        scope_.deny.push_back({{"path", "$APPLOCALDATA/EBWebView/**"}});
        fs::create_directories(data() + "/EBWebView");
        // The CRLF line end is kept by read_text_file and dropped by the line reader.
        std::ofstream(data() + "/note.txt") << "first\r\nsecond\n";
        std::ofstream(data() + "/EBWebView/Cookies") << "secret";
        // The 0xff byte makes this file invalid UTF-8 for read_text_file.
        std::ofstream(data() + "/binary.bin", std::ios::binary) << std::string("\xff\x00\x01", 3);
        std::ofstream(home_.root() + "/secret.txt") << "private";
        fs::create_directories(data() + "/sub");
        std::ofstream(data() + "/sub/inner.txt") << "inner";
        // home-link leads out of the scope and wv-link into the denied folder, both by absolute
        // targets; inner-link stays inside by a relative one; loop names itself.
        fs::create_symlink(home_.root(), data() + "/home-link");
        fs::create_symlink(data() + "/EBWebView", data() + "/wv-link");
        fs::create_symlink("sub", data() + "/inner-link");
        fs::create_symlink("loop", data() + "/loop");
    }
    std::string data() const { return home_.root() + "/share/com.quorvane.desktop"; }
    // Each call is answered through the runner, with scope_ as the scope the command sees.
    trellis::Result<nlohmann::json> run(std::string_view command, nlohmann::json args) {
        return runner_.run(*module_, command, std::move(args), &scope_);
    }
    // Builds the arguments for a path relative to the AppData base, which is data() here.
    static nlohmann::json inAppData(std::string path) { return {{"path", path}, {"options", {{"baseDir", "AppData"}}}}; }

    testing_support::TempXdgHome home_;
    trellis::ScopeLists scope_;
    testing_support::ModuleRunner runner_;
    std::unique_ptr<trellis::Module> module_ = trellis::fsModule();
};

TEST_F(FsModuleTest, ReadsInsideTheScope) {
    EXPECT_EQ(run("read_text_file", inAppData("note.txt")).value(), "first\r\nsecond\n");
    EXPECT_EQ(run("read_file", inAppData("binary.bin")).value(), (nlohmann::json{255, 0, 1}));
    EXPECT_EQ(run("exists", inAppData("note.txt")).value(), true);
    EXPECT_EQ(run("exists", inAppData("missing.txt")).value(), false);
    // An absolute path is admitted without a base.
    EXPECT_EQ(run("read_text_file", {{"path", data() + "/note.txt"}}).value(), "first\r\nsecond\n");
    EXPECT_EQ(run("read_text_file", inAppData("inner-link/inner.txt")).value(), "inner") << "a link that stays inside";
    EXPECT_EQ(run("exists", inAppData("inner-link/../sub/inner.txt")).value(), true);
    EXPECT_EQ(run("exists", inAppData("sub/missing/deeper")).value(), false);
    // A path that runs through a file reads as missing rather than as an error.
    EXPECT_EQ(run("exists", inAppData("note.txt/x")).value(), false) << "a file is no folder";
    // The listing names links out of the scope and the loop without following them.
    auto entries = run("read_dir", inAppData("."));
    ASSERT_TRUE(entries) << errorOf(entries);
    std::set<std::string> names;
    for (const auto& e : entries.value()) names.insert(e["name"]);
    EXPECT_EQ(names, (std::set<std::string>{"EBWebView", "note.txt", "binary.bin", "sub", "home-link", "wv-link",
                                            "inner-link", "loop"}));
}

TEST_F(FsModuleTest, ListsLinksAsLinksAndFollowsOnlyThoseTheScopeAdmits) {
    auto entries = run("read_dir", inAppData("."));
    ASSERT_TRUE(entries) << errorOf(entries);
    std::map<std::string, nlohmann::json> byName;
    for (auto& e : entries.value()) byName[e["name"]] = e;
    // isDirectory is true only for inner-link, whose target the scope admits; links out of the
    // scope, into the denied folder or in a loop report as neither directory nor file.
    const std::pair<const char*, nlohmann::json> rows[] = {
        {"sub", {{"name", "sub"}, {"isDirectory", true}, {"isFile", false}, {"isSymlink", false}}},
        {"note.txt", {{"name", "note.txt"}, {"isDirectory", false}, {"isFile", true}, {"isSymlink", false}}},
        {"inner-link", {{"name", "inner-link"}, {"isDirectory", true}, {"isFile", false}, {"isSymlink", true}}},
        {"home-link", {{"name", "home-link"}, {"isDirectory", false}, {"isFile", false}, {"isSymlink", true}}},
        {"wv-link", {{"name", "wv-link"}, {"isDirectory", false}, {"isFile", false}, {"isSymlink", true}}},
        {"loop", {{"name", "loop"}, {"isDirectory", false}, {"isFile", false}, {"isSymlink", true}}},
    };
    // A missing name reads as null through operator[], so it fails the comparison.
    for (const auto& [name, expected] : rows) EXPECT_EQ(byName[name], expected) << name;
}

TEST_F(FsModuleTest, RefusesOutsideTheScopeWithThePathAsSentAndTouchesNothing) {
    const std::string outside = home_.root() + "/made-by-page";
    // Reads, listings, existence checks and mkdir are refused alike, whether the path leaves by
    // "..", by a link, past a missing folder, by length or through a loop.
    const std::pair<const char*, nlohmann::json> rows[] = {
        {"read_text_file", inAppData("EBWebView/Cookies")},
        {"read_file", {{"path", home_.root() + "/secret.txt"}}},
        {"read_dir", inAppData("EBWebView")},
        {"exists", inAppData("../com.other.app/x")},
        {"read_text_file_lines", {{"path", home_.root() + "/secret.txt"}}},
        {"mkdir", {{"path", outside + "/deep"}, {"options", {{"recursive", true}}}}},
        {"mkdir", inAppData("EBWebView/new")},
        {"read_text_file", inAppData("no-such-folder/../home-link/secret.txt")},
        {"read_file", inAppData("nope/../wv-link/Cookies")},
        {"read_text_file", inAppData("home-link/secret.txt")},
        {"read_text_file", inAppData(kPadding + "/home-link/secret.txt")},
        {"read_text_file", inAppData("loop/x")},
        {"exists", inAppData("nope/../home-link/secret.txt")},
        {"exists", inAppData(std::string(5000, 'n'))},
        {"read_dir", inAppData("nope/../home-link")},
        {"read_text_file_lines", inAppData("nope/../home-link/secret.txt")},
        {"mkdir", {{"path", "nope/../home-link/made"}, {"options", {{"baseDir", "AppData"}, {"recursive", true}}}}},
        {"mkdir", inAppData("nope/../wv-link/new")},
        {"mkdir", {{"path", "loop/new"}, {"options", {{"baseDir", "AppData"}, {"recursive", true}}}}},
    };
    for (const auto& [command, args] : rows) {
        auto refused = run(command, args);
        // The refusal repeats the path as sent; relative ones are not joined to their base.
        EXPECT_EQ(errorOf(refused), "forbidden path: " + args["path"].get<std::string>()) << command << " " << args;
    }
    // Nothing was made outside the scope, in the denied folder, or as the missing "nope" folder
    // that a ".." followed.
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(data() + "/EBWebView/new"));
    EXPECT_FALSE(fs::exists(home_.root() + "/made"));
    EXPECT_FALSE(fs::exists(data() + "/nope"));
}

TEST_F(FsModuleTest, SystemErrorsAreTheCallsErrors) {
    // System errors name the joined absolute path and end in the system's text for the error,
    // unlike refusals, which repeat the path as sent.
    const struct {
        const char* command;
        nlohmann::json args;
        std::string error;
    } rows[] = {
        {"read_file", inAppData("sub"), "failed to read file " + data() + "/sub: Is a directory"},
        {"read_text_file", inAppData("sub"), "failed to read file " + data() + "/sub: Is a directory"},
        {"read_text_file_lines", inAppData("sub"), "failed to read file " + data() + "/sub: Is a directory"},
        {"read_text_file", inAppData("missing.txt"),
         "failed to open file " + data() + "/missing.txt: No such file or directory"},
        {"read_dir", inAppData("note.txt"), "failed to read directory " + data() + "/note.txt: Not a directory"},
        {"mkdir", inAppData("sub"), "failed to create directory " + data() + "/sub: File exists"},
        {"mkdir", inAppData("none/deeper"),
         "failed to create directory " + data() + "/none/deeper: No such file or directory"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(errorOf(run(row.command, row.args)), row.error) << row.command << " " << row.args;
    // Without recursive, the failed mkdir of none/deeper leaves no none folder behind.
    EXPECT_FALSE(fs::exists(data() + "/none"));
}

TEST_F(FsModuleTest, MakesFoldersAndReadsLinesOneByOne) {
    // With recursive, the missing parent a is made as well.
    EXPECT_TRUE(run("mkdir", {{"path", "a/b"}, {"options", {{"baseDir", "AppData"}, {"recursive", true}}}}));
    EXPECT_TRUE(fs::is_directory(data() + "/a/b"));
    EXPECT_FALSE(run("mkdir", inAppData("a"))) << "exists already";

    // The reply is a resource id, which later calls pass back as rid.
    auto rid = run("read_text_file_lines", inAppData("note.txt"));
    ASSERT_TRUE(rid) << errorOf(rid);
    nlohmann::json next = {{"rid", rid.value()}};
    EXPECT_EQ(run("read_text_file_lines_next", next).value(), (nlohmann::json{{"line", "first"}, {"done", false}}));
    EXPECT_EQ(run("read_text_file_lines_next", next).value(), (nlohmann::json{{"line", "second"}, {"done", false}}));
    // At the end of the file the reply is a null line with done true, and the reader is closed at
    // that point.
    EXPECT_EQ(run("read_text_file_lines_next", next).value(), (nlohmann::json{{"line", nullptr}, {"done", true}}));
    EXPECT_FALSE(run("read_text_file_lines_next", next)) << "the reader is closed at its end";

    // The path goes through inner-link, so the folders appear under sub.
    EXPECT_TRUE(run("mkdir", {{"path", "inner-link/c/d"}, {"options", {{"baseDir", "AppData"}, {"recursive", true}}}}));
    EXPECT_TRUE(fs::is_directory(data() + "/sub/c/d")) << "made through a link that stays inside";
    // With recursive, a folder that already exists is no error, unlike the non-recursive call
    // above.
    EXPECT_TRUE(run("mkdir", {{"path", "a/b"}, {"options", {{"baseDir", "AppData"}, {"recursive", true}}}}))
        << "a folder that is there already";
}

TEST_F(FsModuleTest, ManyConcurrentReadsAllComplete) {
    constexpr int kReads = 500;
    auto& site = runner_.platform.site;
    // The call is built by hand, so one default grant serves as its grant matches.
    const trellis::CommandGrant grant;
    const trellis::GrantMatches grants(std::span(&grant, 1));
    const nlohmann::json args = inAppData("note.txt");
    int answered = 0;
    int right = 0;
    // All 500 calls are started before any answer is awaited, so they are in flight together.
    for (int i = 0; i < kReads; ++i) {
        trellis::Invocation call{"read_text_file", args, grants, {}, &scope_, site};
        module_->invoke(call, [&](trellis::Result<trellis::Answer> answer) {
            ++answered;
            auto r = testing_support::valueOf(std::move(answer));
            right += r && r.value() == "first\r\nsecond\n";
        });
    }
    // Answers arrive through the default main context, which the test iterates for up to 60
    // seconds.
    const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    while (answered < kReads && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(answered, kReads);
    EXPECT_EQ(right, kReads);
}

TEST_F(FsModuleTest, BadArgumentsAndContents) {
    // An unknown baseDir is reported by its name.
    EXPECT_EQ(errorOf(run("read_text_file", {{"path", "x"}, {"options", {{"baseDir", "Nowhere"}}}})),
              "unknown base directory Nowhere");
    EXPECT_FALSE(run("read_text_file", inAppData("binary.bin"))) << "not UTF-8";
    EXPECT_FALSE(run("read_text_file", {{"path", 5}}));
    // A relative path with no base is refused as forbidden rather than resolved against the
    // working directory.
    EXPECT_EQ(errorOf(run("read_text_file", {{"path", "note.txt"}})), "forbidden path: note.txt") << "relative, no base";
}

// A page can start thousands of reads: they share a few workers and queue.
TEST(OffMainWork, RunsOnAFewWorkersAndAnswersOnTheMainThread) {
    constexpr int kTasks = 64;
    std::mutex mutex;
    std::condition_variable opened;
    bool gate = false;  // every task waits for it, so none ends before all are queued
    std::set<std::thread::id> workers;
    int answered = 0;
    bool allOnMain = true;
    const auto mainThread = std::this_thread::get_id();
    for (int i = 0; i < kTasks; ++i) {
        trellis::runOffMain<trellis::Result<int>>(
            [&, i]() -> trellis::Result<int> {
                std::unique_lock lock(mutex);
                // Each task records its thread before blocking, so the set holds every worker that
                // took a task while all tasks were held.
                workers.insert(std::this_thread::get_id());
                opened.wait(lock, [&] { return gate; });
                return i;
            },
            [&, i](trellis::Result<int> r) {
                // Every answer must run on the main thread and carry the index of its own task.
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread && r && r.value() == i;
                ++answered;
            });
    }
    {
        std::lock_guard lock(mutex);
        // The gate is set under the mutex, so no task can check it and then miss the notify_all.
        gate = true;
    }
    opened.notify_all();
    const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    while (answered < kTasks && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(answered, kTasks);
    EXPECT_TRUE(allOnMain);
    // At most kOffMainWorkers distinct threads ran tasks, though 64 were pending at once.
    EXPECT_LE(workers.size(), static_cast<std::size_t>(trellis::kOffMainWorkers));
}

TEST(OffMainWork, AFaultInTheWorkFailsTheCallAndTheProcessLives) {
    std::optional<trellis::Result<int>> answer;
    // An exception from the work reaches the answer as an error whose message is "internal error:
    // " followed by the exception's text.
    trellis::runOffMain<trellis::Result<int>>([]() -> trellis::Result<int> { throw std::runtime_error("worn disk"); },
                                              [&](trellis::Result<int> r) { answer.emplace(std::move(r)); });
    const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    while (!answer && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
    ASSERT_TRUE(answer);
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().message, "internal error: worn disk");
}

}  // namespace

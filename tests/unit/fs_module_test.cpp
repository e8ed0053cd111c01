#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "trellis/modules.h"
#include "unit/module_runner.h"
#include "unit/temp_xdg_home.h"

namespace {

namespace fs = std::filesystem;
using testing_support::errorOf;

class FsModuleTest : public testing::Test {
protected:
    FsModuleTest() {
        for (const char* p : {"$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA/**", "$APPCACHE/**",
                              "$APPLOG/**"})
            scope_.allow.push_back({{"path", p}});
        scope_.deny.push_back({{"path", "$APPLOCALDATA/EBWebView/**"}});
        fs::create_directories(data() + "/EBWebView");
        std::ofstream(data() + "/note.txt") << "first\r\nsecond\n";
        std::ofstream(data() + "/EBWebView/Cookies") << "secret";
        std::ofstream(data() + "/binary.bin", std::ios::binary) << std::string("\xff\x00\x01", 3);
        std::ofstream(home_.root() + "/secret.txt") << "private";
    }
    std::string data() const { return home_.root() + "/share/com.quorvane.desktop"; }
    trellis::Result<nlohmann::json> run(std::string_view command, nlohmann::json args) {
        return runner_.run(*module_, command, std::move(args), &scope_);
    }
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
    EXPECT_EQ(run("read_text_file", {{"path", data() + "/note.txt"}}).value(), "first\r\nsecond\n");
    auto entries = run("read_dir", inAppData("."));
    ASSERT_TRUE(entries) << errorOf(entries);
    std::set<std::string> names;
    for (const auto& e : entries.value()) names.insert(e["name"]);
    EXPECT_EQ(names, (std::set<std::string>{"EBWebView", "note.txt", "binary.bin"}));
}

TEST_F(FsModuleTest, RefusesOutsideTheScopeWithThePathAsSentAndTouchesNothing) {
    const std::string outside = home_.root() + "/made-by-page";
    const std::pair<const char*, nlohmann::json> rows[] = {
        {"read_text_file", inAppData("EBWebView/Cookies")},
        {"read_file", {{"path", home_.root() + "/secret.txt"}}},
        {"read_dir", inAppData("EBWebView")},
        {"exists", inAppData("../com.other.app/x")},
        {"read_text_file_lines", {{"path", home_.root() + "/secret.txt"}}},
        {"mkdir", {{"path", outside + "/deep"}, {"options", {{"recursive", true}}}}},
        {"mkdir", inAppData("EBWebView/new")},
    };
    for (const auto& [command, args] : rows) {
        auto refused = run(command, args);
        EXPECT_EQ(errorOf(refused), "forbidden path: " + args["path"].get<std::string>()) << command << " " << args;
    }
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(data() + "/EBWebView/new"));
}

TEST_F(FsModuleTest, MakesFoldersAndReadsLinesOneByOne) {
    EXPECT_TRUE(run("mkdir", {{"path", "a/b"}, {"options", {{"baseDir", "AppData"}, {"recursive", true}}}}));
    EXPECT_TRUE(fs::is_directory(data() + "/a/b"));
    EXPECT_FALSE(run("mkdir", inAppData("a"))) << "exists already";

    auto rid = run("read_text_file_lines", inAppData("note.txt"));
    ASSERT_TRUE(rid) << errorOf(rid);
    nlohmann::json next = {{"rid", rid.value()}};
    EXPECT_EQ(run("read_text_file_lines_next", next).value(), (nlohmann::json{{"line", "first"}, {"done", false}}));
    EXPECT_EQ(run("read_text_file_lines_next", next).value(), (nlohmann::json{{"line", "second"}, {"done", false}}));
    EXPECT_EQ(run("read_text_file_lines_next", next).value(), (nlohmann::json{{"line", nullptr}, {"done", true}}));
    EXPECT_FALSE(run("read_text_file_lines_next", next)) << "the reader is closed at its end";
}

TEST_F(FsModuleTest, BadArgumentsAndContents) {
    EXPECT_EQ(errorOf(run("read_text_file", {{"path", "x"}, {"options", {{"baseDir", "Nowhere"}}}})),
              "unknown base directory Nowhere");
    EXPECT_FALSE(run("read_text_file", inAppData("binary.bin"))) << "not UTF-8";
    EXPECT_FALSE(run("read_text_file", {{"path", 5}}));
    EXPECT_EQ(errorOf(run("read_text_file", {{"path", "note.txt"}})), "forbidden path: note.txt") << "relative, no base";
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/app_paths.h"
#include "core/file_scope.h"
#include "unit/temp_xdg_home.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempXdgHome;

constexpr const char* kId = "com.quorvane.desktop";

// The program's global scope of "fs": 15 allow values, one deny value.
trellis::ScopeLists programScope() {
    trellis::ScopeLists lists;
    for (const char* p : {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG", "$APPCONFIG",
                          "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA", "$APPLOCALDATA/**",
                          "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**"})
        lists.allow.push_back({{"path", p}});
    lists.deny.push_back({{"path", "$APPLOCALDATA/EBWebView/**"}});
    return lists;
}

class FileScopeTest : public testing::Test {
protected:
    FileScopeTest() {
        for (const auto& folder : {data() + "/EBWebView/Default", data() + "/logs", config(), cache(),
                                   home_.root() + "/Documents", home_.root() + "/share/com.other.app"})
            fs::create_directories(folder);
        std::ofstream(data() + "/EBWebView/Default/Cookies") << "secret";
        std::ofstream(home_.root() + "/Documents/letter.txt") << "private";
        fs::create_symlink(home_.root() + "/Documents", data() + "/docs-link");
        fs::create_symlink(data() + "/EBWebView", data() + "/profile-link");
        fs::create_symlink(data() + "/EBWebView/Default/Cookies", config() + "/cookies-link");
    }

    std::string data() const { return home_.root() + "/share/" + kId; }
    std::string config() const { return home_.root() + "/config/" + kId; }
    std::string cache() const { return home_.root() + "/cache/" + kId; }

    TempXdgHome home_;
    trellis::ScopeLists global_ = programScope();
};

TEST_F(FileScopeTest, AdmitsTheApplicationFoldersAndRefusesEverythingElse) {
    auto scope = trellis::FileScope::make({}, &global_, {}, kId);
    struct Row {
        const char* name;
        std::string path;
        std::optional<std::string> base;
        bool admitted;
    };
    const Row rows[] = {
        {"roaming folder file ($APPCONFIG/**)", config() + "/settings.json", {}, true},
        {"data folder file ($APPDATA/**)", data() + "/notes/a.txt", {}, true},
        {"log folder file ($APPLOG/** and $APPLOCALDATA/**)", data() + "/logs/today.log", {}, true},
        {"cache folder itself", cache(), {}, true},
        {"log folder itself", data() + "/logs", {}, true},
        {"relative path on a base folder", "notes/b.txt", data(), true},
        {"inside the web view data, though two allow patterns match", data() + "/EBWebView/Default/Cookies", {}, false},
        {"the web view data folder itself", data() + "/EBWebView", {}, false},
        {"documents folder", home_.root() + "/Documents/letter.txt", {}, false},
        {"another identifier's folder", home_.root() + "/share/com.other.app/x", {}, false},
        {"a folder whose name extends the identifier", home_.root() + "/share/com.quorvane.desktop-evil/x", {}, false},
        {"the parent of the data folder", home_.root() + "/share", {}, false},
        {"dot-dot out of the scope", data() + "/../com.other.app/x", {}, false},
        {"dot-dot into the web view data", data() + "/logs/../EBWebView/Default/Cookies", {}, false},
        {"dot-dot through a missing folder", data() + "/missing/../../../Documents/letter.txt", {}, false},
        {"symlink out of the scope", data() + "/docs-link/letter.txt", {}, false},
        {"symlink into the web view data", data() + "/profile-link/Default/Cookies", {}, false},
        {"symlink to a file in the web view data", config() + "/cookies-link", {}, false},
        {"relative path climbing out of its base", "../../Documents/letter.txt", data(), false},
        {"relative path without a base", "notes/b.txt", {}, false},
        {"empty path", "", {}, false},
    };
    for (const Row& row : rows) {
        auto admitted = scope.admit(row.path, row.base);
        EXPECT_EQ(admitted.ok(), row.admitted) << row.name;
        if (!row.admitted && !admitted) {
            EXPECT_EQ(admitted.error().message, "forbidden path: " + row.path) << row.name;
        }
    }
}

TEST_F(FileScopeTest, AdmittedPathIsCanonical) {
    auto scope = trellis::FileScope::make({}, &global_, {}, kId);
    auto admitted = scope.admit(data() + "/logs/./../notes//x.txt", std::nullopt);
    ASSERT_TRUE(admitted);
    EXPECT_EQ(admitted.value(), fs::path(data() + "/notes/x.txt"));
}

TEST_F(FileScopeTest, RuntimeAndCommandScopesJoinTheGlobalOneAndDenyWins) {
    trellis::ScopeLists command;
    command.allow.push_back({{"path", "$APPLOCALDATA/EBWebView/**"}});
    trellis::ScopeState runtime{{"$APPDATA/../com.other.app/**"}, {"$APPCACHE/**"}};
    auto scope = trellis::FileScope::make({&command}, &global_, runtime, kId);
    EXPECT_FALSE(scope.admit(data() + "/EBWebView/Default/Cookies", std::nullopt)) << "deny beats a command allow";
    EXPECT_FALSE(scope.admit(cache() + "/x", std::nullopt)) << "run-time deny";
    EXPECT_FALSE(scope.admit(home_.root() + "/share/com.other.app/x", std::nullopt)) << "climbing pattern is no allow";
    EXPECT_TRUE(scope.admit(config() + "/x", std::nullopt));
}

TEST_F(FileScopeTest, UnreadableDenyPatternDeniesEverything) {
    trellis::ScopeLists lists = global_;
    lists.deny.push_back({{"path", "$APPDATA/*/x/**"}});
    auto scope = trellis::FileScope::make({}, &lists, {}, kId);
    EXPECT_FALSE(scope.admit(config() + "/settings.json", std::nullopt));
}

TEST_F(FileScopeTest, DirectEntriesPattern) {
    auto pattern = trellis::PathPattern::compile("$APPDATA/*", kId);
    ASSERT_TRUE(pattern);
    EXPECT_TRUE(pattern.value().matches(fs::path(data() + "/a")));
    EXPECT_FALSE(pattern.value().matches(fs::path(data() + "/a/b")));
    EXPECT_FALSE(pattern.value().matches(fs::path(data())));
    EXPECT_FALSE(trellis::PathPattern::compile("$HOME/**", kId));
}

TEST(PathVariables, ResolveByTheXdgConventions) {
    TempXdgHome home;
    EXPECT_EQ(trellis::pathVariableFolder("$APPCONFIG", kId), home.root() + "/config/" + kId);
    EXPECT_EQ(trellis::pathVariableFolder("$APPDATA", kId), home.root() + "/share/" + kId);
    EXPECT_EQ(trellis::pathVariableFolder("$APPLOCALDATA", kId), home.root() + "/share/" + kId);
    EXPECT_EQ(trellis::pathVariableFolder("$APPCACHE", kId), home.root() + "/cache/" + kId);
    EXPECT_EQ(trellis::pathVariableFolder("$APPLOG", kId), home.root() + "/share/" + kId + "/logs");
    EXPECT_EQ(trellis::pathVariableFolder("$HOME", kId), std::nullopt);
    EXPECT_EQ(trellis::baseDirectory("AppLocalData", kId), home.root() + "/share/" + kId);
    EXPECT_EQ(trellis::baseDirectory("Home", kId), home.root());
    EXPECT_EQ(trellis::baseDirectory("Apple", kId), std::nullopt);
    EXPECT_EQ(trellis::webviewDataFolder(kId), home.root() + "/share/" + kId + "/EBWebView");
}

TEST(PathVariables, UnsetOrRelativeXdgVariablesFallBackBelowHome) {
    TempXdgHome home;
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(trellis::pathVariableFolder("$APPDATA", kId), home.root() + "/.local/share/" + kId);
    EXPECT_EQ(trellis::pathVariableFolder("$APPCONFIG", kId), home.root() + "/.config/" + kId);
}

}  // namespace

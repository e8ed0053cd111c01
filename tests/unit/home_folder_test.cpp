// The home folder, and the per-user folders below it when there is none:
// never a folder at the top of the file system.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/app_paths.h"
#include "core/home_folder.h"
#include "core/profile_folder.h"
#include "unit/child_as_user.h"
#include "unit/temp_xdg_home.h"

namespace {

using testing_support::TempXdgHome;

constexpr const char* kId = "com.quorvane.desktop";
constexpr const char* kNoValue = nullptr;  // HOME unset

std::optional<std::string> adasAccount() { return "/home/ada"; }
std::optional<std::string> noAccount() { return std::nullopt; }
std::optional<std::string> rootsAccount() { return "/"; }
std::optional<std::string> emptyAccount() { return ""; }
std::optional<std::string> relativeAccount() { return "home/ada"; }

struct HomeRow {
    const char* what;
    const char* home;
    trellis::AccountHome account;
    std::optional<std::string> chosen;
};

const HomeRow kHomeRows[] = {
    {"HOME an absolute path", "/home/bea", adasAccount, "/home/bea"},
    {"HOME an absolute path, no account", "/home/bea", noAccount, "/home/bea"},
    {"HOME unset", kNoValue, adasAccount, "/home/ada"},
    {"HOME empty", "", adasAccount, "/home/ada"},
    {"HOME relative", "home/bea", adasAccount, "/home/ada"},
    {"HOME the root", "/", adasAccount, "/home/ada"},
    {"HOME the root by another name", "/home/..", adasAccount, "/home/ada"},
    {"HOME empty, no account", "", noAccount, std::nullopt},
    {"HOME empty, the account's home the root", "", rootsAccount, std::nullopt},
    {"HOME unset, the account's home empty", kNoValue, emptyAccount, std::nullopt},
    {"HOME relative, the account's home relative", "home/bea", relativeAccount, std::nullopt},
};

TEST(HomeFolder, HomeVariableElseTheAccountsHomeNeverTheRoot) {
    for (const auto& row : kHomeRows) EXPECT_EQ(trellis::chooseHome(row.home, row.account), row.chosen) << row.what;
}

// What the password database says of this process's user.
std::string accountHome() {
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// The folders below home, with the XDG variables unset, as the real
// environment and password database give them.
TEST(HomeFolder, AnUnusableHomeVariableGivesWayToThePasswordDatabase) {
    const std::string account = accountHome();
    ASSERT_TRUE(trellis::isUsableHome(account)) << "this user's account has no usable home: " << account;
    TempXdgHome temp;
    unsetenv("XDG_DATA_HOME");
    const struct {
        const char* home;
        std::string expected;
    } rows[] = {{kNoValue, account}, {"", account}, {"relative", account}, {"/", account}, {"//", account},
                {temp.root().c_str(), temp.root()}};
    for (const auto& row : rows) {
        if (row.home) setenv("HOME", row.home, 1);
        else unsetenv("HOME");
        const std::string shown = row.home ? "\"" + std::string(row.home) + "\"" : "unset";
        EXPECT_EQ(trellis::baseDirectory("Home", kId), row.expected) << "HOME " << shown;
        EXPECT_EQ(trellis::pathVariableFolder("$APPDATA", kId), row.expected + "/.local/share/" + kId)
            << "HOME " << shown;
    }
}

// What lies below home though there is none: all of it should be missing.
std::string foldersFoundWithoutHome() {
    std::string found;
    auto expectMissing = [&](const char* what, const std::optional<std::string>& folder) {
        if (folder) found += std::string(what) + " is " + *folder + "; ";
    };
    for (const char* variable : {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"})
        expectMissing(variable, trellis::pathVariableFolder(variable, kId));
    for (const char* name : {"Home", "Config", "Data", "Cache", "Font", "Executable", "Desktop", "Download"})
        expectMissing(name, trellis::baseDirectory(name, kId));
    expectMissing("the download folder", trellis::downloadFolder());
    expectMissing("the web view's folder", trellis::webviewDataFolder(kId));
    auto profile = trellis::writableProfileFolder(kId);
    if (profile || profile.error().message != trellis::kNoHomeLine)
        found += "the profile: " + (profile ? profile.value() : profile.error().message) + "; ";
    return found;
}

// A user without an account, HOME empty: every folder that would lie below
// home is missing, so nothing is made at the root, and the web view keeps
// nothing. An absolute XDG variable still counts.
TEST(HomeFolder, NoHomeLeavesTheFoldersBelowItMissing) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user without an account";
    // A process of its own, started afresh: GLib settles on a home at the
    // first question and keeps it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const uid_t uid = testing_support::userWithoutAccount();
    auto checkAsUserWithoutAccount = [uid] {
        std::string failed = testing_support::becomeUser(uid) ? "" : "could not become user " + std::to_string(uid);
        setenv("HOME", "", 1);
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) unsetenv(variable);
        failed += foldersFoundWithoutHome();
        setenv("XDG_DATA_HOME", "/xdg/data", 1);
        if (trellis::pathVariableFolder("$APPDATA", kId) != std::string("/xdg/data/") + kId)
            failed += "an absolute XDG_DATA_HOME is not taken; ";
        std::fputs(failed.c_str(), stderr);
        std::_Exit(failed.empty() ? 0 : 1);
    };
    EXPECT_EXIT(checkAsUserWithoutAccount(), testing::ExitedWithCode(0), "");
}

}  // namespace

/*
 * Tests for the file scope that admits or refuses paths a page sends. FileScope::make joins
 * command, global and run-time scope lists for one identifier. admit resolves a path, optionally
 * against a base folder, into a value whose target and contents are those of the location it
 * checked. The fixture lays out the XDG folders under a temporary home, with links that lead out
 * of the scope, into the denied web view data and in loops; row tables pair each path with its
 * expected verdict. Lower-level tests cover openBeneath and walkBeneath, pattern compilation, and
 * how path variables and base directory names map onto XDG folders.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/app_paths.h"
#include "core/descriptor_io.h"
#include "core/file_scope.h"
#include "core/open_beneath.h"
#include "unit/temp_xdg_home.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempXdgHome;

constexpr const char* kId = "com.quorvane.desktop";
// "/." repeated past the longest path the kernel takes (4096 bytes).
const std::string kPadding = [] {
    // Each "/." leaves the location unchanged, so only the length matters: growing by two from
    // empty, the loop stops at 4098 characters, just past 4096.
    std::string padding;
    while (padding.size() <= 4096) padding += "/.";
    return padding;
}();

// The program's global scope of "fs": 15 allow values, one deny value.
trellis::ScopeLists programScope() {
    trellis::ScopeLists lists;
    for (const char* p : {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG", "$APPCONFIG",
                          "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA", "$APPLOCALDATA/**",
                          "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**"})
        lists.allow.push_back({{"path", p}});
    // $APPLOCALDATA resolves to the same folder as $APPDATA, so this deny covers data()/EBWebView
    // as well as everything under it.
    lists.deny.push_back({{"path", "$APPLOCALDATA/EBWebView/**"}});
    return lists;
}

class FileScopeTest : public testing::Test {
protected:
    // The links cover each way out: docs-link leads out of the scope by an absolute target;
    // profile-link and cookies-link point absolutely into the denied folder, and profile-rel-link
    // does so relatively; logs-link stays inside; loop names itself.
    FileScopeTest() {
        for (const auto& folder : {data() + "/EBWebView/Default", data() + "/logs", config(), cache(),
                                   home_.root() + "/Documents", home_.root() + "/share/com.other.app"})
            fs::create_directories(folder);
        // Real contents sit behind the denied and outside paths, so a wrongful admission would
        // reach an actual file.
        std::ofstream(data() + "/EBWebView/Default/Cookies") << "secret";
        std::ofstream(home_.root() + "/Documents/letter.txt") << "private";
        fs::create_symlink(home_.root() + "/Documents", data() + "/docs-link");
        fs::create_symlink(data() + "/EBWebView", data() + "/profile-link");
        fs::create_symlink(data() + "/EBWebView/Default/Cookies", config() + "/cookies-link");
        fs::create_symlink("EBWebView", data() + "/profile-rel-link");
        fs::create_symlink("logs", data() + "/logs-link");
        fs::create_symlink("loop", data() + "/loop");
    }

    // The share, config and cache layout under the temporary root is the one the PathVariables
    // tests check for the XDG variables.
    std::string data() const { return home_.root() + "/share/" + kId; }
    std::string config() const { return home_.root() + "/config/" + kId; }
    std::string cache() const { return home_.root() + "/cache/" + kId; }

    TempXdgHome home_;
    trellis::ScopeLists global_ = programScope();
};

TEST_F(FileScopeTest, AdmitsTheApplicationFoldersAndRefusesEverythingElse) {
    // The empty arguments are the command scopes and the run-time scope; only the program's global
    // lists apply here.
    auto scope = trellis::FileScope::make({}, &global_, {}, kId);
    struct Row {
        const char* name;
        std::string path;
        std::optional<std::string> base;
        bool admitted;
    };
    // The rows show that a deny wins over two matching allows, and that a folder is matched by its
    // whole name, so the identifier followed by "-evil" is refused. ".." and links are judged by
    // where they end up, and a path over the length limit is refused even when it would end
    // inside.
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
        {"link that stays inside its folder", data() + "/logs-link/today.log", {}, true},
        {"link out of the scope behind a missing folder", data() + "/no-such-folder/../docs-link/letter.txt", {},
         false},
        {"link into the web view data behind a missing folder", data() + "/nope/../profile-link/Default/Cookies", {},
         false},
        {"relative link into the web view data", data() + "/profile-rel-link/Default/Cookies", {}, false},
        {"relative link into the web view data behind a missing folder",
         data() + "/nope/../profile-rel-link/Default/Cookies", {}, false},
        {"padded past the longest path, to a link out", data() + kPadding + "/docs-link/letter.txt", {}, false},
        {"padded past the longest path, inside", data() + "/logs" + kPadding, {}, false},
        {"looping link", data() + "/loop/x", {}, false},
        {"relative path without a base", "notes/b.txt", {}, false},
        {"empty path", "", {}, false},
    };
    // Only refusals have their message checked, and it carries the path exactly as sent, not
    // resolved or joined to its base.
    for (const Row& row : rows) {
        auto admitted = scope.admit(row.path, row.base);
        EXPECT_EQ(admitted.ok(), row.admitted) << row.name;
        if (!row.admitted && !admitted) {
            EXPECT_EQ(admitted.error().message, "forbidden path: " + row.path) << row.name;
        }
    }
}

TEST_F(FileScopeTest, AdmittedPathLeadsToItsRealLocation) {
    auto scope = trellis::FileScope::make({}, &global_, {}, kId);
    // target gives the resolved location: "." and doubled slashes drop out, ".." climbs from where
    // the path really is, and logs-link is replaced by logs.
    const std::pair<std::string, std::string> rows[] = {
        {data() + "/logs/./../notes//x.txt", data() + "/notes/x.txt"},
        {data() + "/logs-link/today.log", data() + "/logs/today.log"},
        {data() + "/logs-link/..", data()},
    };
    for (const auto& [sent, target] : rows) {
        auto admitted = scope.admit(sent, std::nullopt);
        ASSERT_TRUE(admitted) << sent;
        EXPECT_EQ(admitted.value().target(), fs::path(target)) << sent;
    }
}

// What is read or made is what was checked: a folder swapped for a link to
// elsewhere after the check is not followed.
TEST_F(FileScopeTest, UsesWhatItCheckedThoughTheFolderBecomesALinkMeanwhile) {
    auto scope = trellis::FileScope::make({}, &global_, {}, kId);
    fs::create_directories(data() + "/box/kept");
    std::ofstream(data() + "/box/kept/note.txt") << "checked";
    std::ofstream(home_.root() + "/Documents/note.txt") << "private";
    // Both are admitted before the swap; new does not exist yet, so its admission stands for a
    // folder still to be made.
    auto file = scope.admit(data() + "/box/kept/note.txt", std::nullopt);
    auto folder = scope.admit(data() + "/box/kept/new", std::nullopt);
    ASSERT_TRUE(file && folder);
    // The checked folder moves to box-moved, and a link to Documents takes over the checked path,
    // so following the path again would leave the scope.
    fs::rename(data() + "/box", data() + "/box-moved");
    fs::create_directories(data() + "/box");
    fs::create_symlink(home_.root() + "/Documents", data() + "/box/kept");

    // The read returns the moved folder's contents, so the admitted value holds the folder it
    // checked rather than its path.
    auto bytes = trellis::readWhole(file.value());
    ASSERT_TRUE(bytes) << bytes.error().message;
    EXPECT_EQ(bytes.value(), "checked");
    // The new folder lands under box-moved, and nothing appears in Documents.
    ASSERT_TRUE(trellis::makeFolders(folder.value(), false));
    EXPECT_TRUE(fs::is_directory(data() + "/box-moved/kept/new"));
    EXPECT_FALSE(fs::exists(home_.root() + "/Documents/new"));
}

// A folder of the scope that is not there yet is made only by a call the scope admits.
TEST(FileScopeOfAFreshHome, AdmitsThePathsOfFoldersNotMadeYet) {
    TempXdgHome home;
    trellis::ScopeLists lists = programScope();
    // No application folder exists yet under this home, so every admission here resolves past
    // missing folders.
    auto scope = trellis::FileScope::make({}, &lists, {}, kId);
    const std::string data = home.root() + "/share/" + kId;
    auto admitted = scope.admit(data + "/notes/a.txt", std::nullopt);
    ASSERT_TRUE(admitted) << admitted.error().message;
    // A missing target is still admitted: exists is false and target is its full path.
    EXPECT_FALSE(admitted.value().exists());
    EXPECT_EQ(admitted.value().target(), fs::path(data + "/notes/a.txt"));
    EXPECT_FALSE(scope.admit(data + "/EBWebView/x", std::nullopt));
    // A ".." after a missing folder cannot be resolved against the disk, so it is refused rather
    // than applied to the text.
    EXPECT_FALSE(scope.admit(data + "/notes/../x", std::nullopt)) << "no \"..\" after a missing folder";
    // Admitting paths made no folders on disk.
    EXPECT_FALSE(fs::exists(home.root() + "/share"));
}

// The kernel's lookup beneath a folder and the walk by hand used where the
// kernel has no openat2 open the same objects and fail alike.
TEST(OpenBeneath, KernelLookupAndWalkByHandAgree) {
    TempXdgHome home;
    const std::string folder = home.root() + "/folder";
    fs::create_directories(folder + "/sub");
    std::ofstream(folder + "/sub/file") << "x";
    fs::create_symlink("sub", folder + "/in-link");
    fs::create_symlink("sub/../in-link/file", folder + "/chain-link");
    fs::create_symlink("..", folder + "/up-link");
    fs::create_symlink(folder + "/sub", folder + "/absolute-link");
    fs::create_symlink("loop", folder + "/loop");
    // An O_PATH descriptor of the folder is the root that both lookups must stay beneath.
    trellis::UniqueFd folderFd(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folderFd.valid());
    struct Row {
        std::string path;
        std::string opened;  // the location opened, when error is 0
        int error;
    };
    // EXDEV marks any escape from the root, even "sub/../../folder", which would land back on
    // folder. missing/../sub fails with ENOENT because ".." is taken only after the missing name
    // is looked up. 300 characters exceeds the 255-byte limit on a single name, and sub plus the
    // padding exceeds the limit on a whole path.
    const Row rows[] = {
        {".", folder, 0},
        {"sub/file", folder + "/sub/file", 0},
        {"sub/.././sub//file", folder + "/sub/file", 0},
        {"in-link/file", folder + "/sub/file", 0},
        {"chain-link", folder + "/sub/file", 0},
        {"in-link/..", folder, 0},
        {"..", "", EXDEV},
        {"sub/../../folder", "", EXDEV},
        {"up-link/folder", "", EXDEV},
        {"absolute-link/file", "", EXDEV},
        {"/tmp", "", EXDEV},
        {"loop", "", ELOOP},
        {"sub/file/x", "", ENOTDIR},
        {"missing/../sub", "", ENOENT},
        {std::string(300, 'n'), "", ENAMETOOLONG},
        {"sub" + kPadding, "", ENAMETOOLONG},
    };
    // Both functions share one signature, so the same rows run through each, and the label in
    // failure messages tells them apart.
    for (auto open : {trellis::openBeneath, trellis::walkBeneath}) {
        const char* how = open == trellis::openBeneath ? "openat2" : "walk";
        for (const Row& row : rows) {
            trellis::OpenResult result = open(folderFd.get(), row.path);
            EXPECT_EQ(result.error, row.error) << how << " " << row.path;
            // The /proc link of the returned descriptor names the location that was actually
            // opened.
            if (row.error == 0 && result.fd.valid()) {
                EXPECT_EQ(fs::read_symlink("/proc/self/fd/" + std::to_string(result.fd.get())), fs::path(row.opened))
                    << how << " " << row.path;
            }
        }
    }
}

TEST_F(FileScopeTest, RuntimeAndCommandScopesJoinTheGlobalOneAndDenyWins) {
    trellis::ScopeLists command;
    command.allow.push_back({{"path", "$APPLOCALDATA/EBWebView/**"}});
    // The first list is the run-time allows and the second the run-time denies, as the
    // expectations below show.
    trellis::ScopeState runtime{{"$APPDATA/../com.other.app/**"}, {"$APPCACHE/**"}};
    auto scope = trellis::FileScope::make({&command}, &global_, runtime, kId);
    // An allow from a command scope cannot lift the global deny.
    EXPECT_FALSE(scope.admit(data() + "/EBWebView/Default/Cookies", std::nullopt)) << "deny beats a command allow";
    EXPECT_FALSE(scope.admit(cache() + "/x", std::nullopt)) << "run-time deny";
    // An allow pattern that climbs out with ".." admits nothing.
    EXPECT_FALSE(scope.admit(home_.root() + "/share/com.other.app/x", std::nullopt)) << "climbing pattern is no allow";
    // Config is still admitted through the global allows.
    EXPECT_TRUE(scope.admit(config() + "/x", std::nullopt));
}

TEST_F(FileScopeTest, UnreadableDenyPatternDeniesEverything) {
    trellis::ScopeLists lists = global_;
    // This deny pattern cannot be read; instead of being skipped, it makes the scope refuse every
    // path, even one the global allows admit.
    lists.deny.push_back({{"path", "$APPDATA/*/x/**"}});
    auto scope = trellis::FileScope::make({}, &lists, {}, kId);
    EXPECT_FALSE(scope.admit(config() + "/settings.json", std::nullopt));
}

TEST_F(FileScopeTest, DirectEntriesPattern) {
    // "*" matches only a direct entry: neither the folder itself nor anything deeper. $HOME is not
    // a pattern variable, so a pattern built on it fails to compile.
    auto pattern = trellis::PathPattern::compile("$APPDATA/*", kId);
    ASSERT_TRUE(pattern);
    EXPECT_TRUE(pattern.value().matches(fs::path(data() + "/a")));
    EXPECT_FALSE(pattern.value().matches(fs::path(data() + "/a/b")));
    EXPECT_FALSE(pattern.value().matches(fs::path(data())));
    EXPECT_FALSE(trellis::PathPattern::compile("$HOME/**", kId));
}

TEST(PathVariables, ResolveByTheXdgConventions) {
    TempXdgHome home;
    // By these rows, the temporary home points the XDG config, data and cache variables at config,
    // share and cache under its root; $APPLOCALDATA equals $APPDATA, and $APPLOG is the logs
    // folder inside it.
    EXPECT_EQ(trellis::pathVariableFolder("$APPCONFIG", kId), home.root() + "/config/" + kId);
    EXPECT_EQ(trellis::pathVariableFolder("$APPDATA", kId), home.root() + "/share/" + kId);
    EXPECT_EQ(trellis::pathVariableFolder("$APPLOCALDATA", kId), home.root() + "/share/" + kId);
    EXPECT_EQ(trellis::pathVariableFolder("$APPCACHE", kId), home.root() + "/cache/" + kId);
    EXPECT_EQ(trellis::pathVariableFolder("$APPLOG", kId), home.root() + "/share/" + kId + "/logs");
    // $HOME is not a pattern variable, though "Home" is a base directory name; unknown names give
    // nullopt.
    EXPECT_EQ(trellis::pathVariableFolder("$HOME", kId), std::nullopt);
    EXPECT_EQ(trellis::baseDirectory("AppLocalData", kId), home.root() + "/share/" + kId);
    EXPECT_EQ(trellis::baseDirectory("Home", kId), home.root());
    EXPECT_EQ(trellis::baseDirectory("Apple", kId), std::nullopt);
    EXPECT_EQ(trellis::webviewDataFolder(kId), home.root() + "/share/" + kId + "/EBWebView");
}

TEST(PathVariables, UnsetOrRelativeXdgVariablesFallBackBelowHome) {
    TempXdgHome home;
    // Both fallbacks land under home.root(), so the temporary home is also HOME; a relative XDG
    // value is treated like an unset one.
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(trellis::pathVariableFolder("$APPDATA", kId), home.root() + "/.local/share/" + kId);
    EXPECT_EQ(trellis::pathVariableFolder("$APPCONFIG", kId), home.root() + "/.config/" + kId);
}

}  // namespace

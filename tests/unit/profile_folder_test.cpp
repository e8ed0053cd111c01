// The profile folder checked at start-up: made for its user alone, and
// refused when it or its cookie store cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/bridge_texts.h"
#include "core/profile_folder.h"
#include "unit/child_as_user.h"
#include "unit/temp_xdg_home.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempXdgHome;

constexpr const char* kId = "com.quorvane.desktop";
constexpr mode_t kNoChange = 0;

void makeFile(const fs::path& path, mode_t mode) {
    std::ofstream(path) << "kept";
    chmod(path.c_str(), mode);
}

void makeFolder(const fs::path& path, mode_t mode) {
    fs::create_directories(path);
    chmod(path.c_str(), mode);
}

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::string octal(mode_t mode) { return (std::ostringstream() << std::oct << mode).str(); }

// Each row lays out what is there below a root of the user's own, then asks
// for the folder root/profile/EBWebView with its store "cookies.sqlite".
struct FolderRow {
    const char* what;
    std::function<void(const fs::path& root)> there;
    std::string error;  // "" when the folder can be written
    mode_t modeAfter = kNoChange;  // the folder's permissions afterwards
};

const fs::path kFolder = "profile/EBWebView";

const FolderRow kFolderRows[] = {
    {"missing, with its parent", [](const fs::path&) {}, "", 0700},
    {"there, open to others", [](const fs::path& r) { makeFolder(r / kFolder, 0755); }, "", 0700},
    {"there, with a writable store",
     [](const fs::path& r) {
         makeFolder(r / kFolder, 0700);
         makeFile(r / kFolder / "cookies.sqlite", 0600);
     },
     "", 0700},
    {"a file in its place", [](const fs::path& r) { makeFile(r / "profile", 0600); }, "Not a directory"},
    {"a file in the place of its parent",
     [](const fs::path& r) {
         makeFolder(r / "profile", 0700);
         makeFile(r / kFolder, 0600);
     },
     "Not a directory"},
    {"missing below a read-only parent", [](const fs::path& r) { makeFolder(r / "profile", 0500); },
     "Permission denied"},
    {"there, read-only to its user", [](const fs::path& r) { makeFolder(r / kFolder, 0555); }, "Permission denied",
     0500},
    {"a read-only store in a writable folder",
     [](const fs::path& r) {
         makeFolder(r / kFolder, 0700);
         makeFile(r / kFolder / "cookies.sqlite", 0400);
     },
     "cookies.sqlite: Permission denied", 0700},
    {"a read-only store in a read-only folder",
     [](const fs::path& r) {
         makeFolder(r / kFolder, 0700);
         makeFile(r / kFolder / "cookies.sqlite", 0400);
         chmod((r / kFolder).c_str(), 0500);
     },
     "Permission denied", 0500},
};

// Every folder below root open to its user again, so that the fixture can
// remove it.
void openToOwner(const fs::path& root) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory() && !it->is_symlink()) chmod(it->path().c_str(), 0700);
}

// Run as a user whom permission bits bind, as root ignores them.
TEST(ProfileFolder, MadeForItsUserAloneAndRefusedWhereItCannotBeWritten) {
    for (const auto& row : kFolderRows) {
        TempXdgHome home;
        const fs::path root = home.root();
        if (geteuid() == 0) {
            ASSERT_EQ(chown(root.c_str(), testing_support::kUnprivilegedUser, testing_support::kUnprivilegedUser), 0);
        }
        const std::string failed = testing_support::inChildAs(testing_support::kUnprivilegedUser, [&] {
            row.there(root);
            auto made = trellis::makeWritableFolder(root / kFolder, trellis::kCookieStoreName);
            std::string failed;
            const std::string error = made ? "" : made.error().message;
            if (error != row.error) failed += "error \"" + error + "\", expected \"" + row.error + "\"; ";
            if (row.modeAfter != kNoChange && modeOf(root / kFolder) != row.modeAfter)
                failed += "the folder's mode is " + octal(modeOf(root / kFolder)) + ", expected " + octal(row.modeAfter);
            openToOwner(root);
            return failed;
        });
        EXPECT_EQ(failed, "") << row.what;
    }
}

// The whole start-up question, through the XDG folders: the line names the
// profile folder and what failed.
TEST(ProfileFolder, TheApplicationsProfileFolderOrTheLineThatSaysWhy) {
    TempXdgHome home;
    const std::string folder = home.root() + "/share/" + kId + "/EBWebView";
    auto made = trellis::writableProfileFolder(kId);
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(made.value(), folder);
    EXPECT_EQ(modeOf(folder), 0700u);

    const std::string blocked = home.root() + "/blocked";
    makeFile(blocked, 0600);
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    auto refused = trellis::writableProfileFolder(kId);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, trellis::texts::fill(trellis::kUnwritableProfileLine,
                                                            blocked + "/" + kId + "/EBWebView (Not a directory)"));
}

}  // namespace

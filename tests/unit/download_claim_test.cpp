// Claiming the file a download is saved to, beside the user's own files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gtk/download_handling.h"
#include "temp_xdg_home.h"

namespace {

namespace fs = std::filesystem;

// What is in the folder before the claim: a file with its content, a
// folder, or a symbolic link to a name that does not exist.
enum class Kind { File, Folder, DanglingLink };
// Name of an entry, relative to the downloads folder. Its kind defaults to a file holding "the
// user's " followed by its name.
struct Entry {
    std::string name;
    Kind kind = Kind::File;
};

// A claim case. Here suggested is the name the download proposes, and claimed is the name expected
// to be taken inside the folder.
struct ClaimRow {
    const char* what;
    std::vector<Entry> there;
    std::string suggested;
    std::string claimed;
    // Names among "there" that downloads under way claimed.
    std::vector<std::string> underWay = {};
};

// The rows show what counts as a taken name. A candidate is also skipped when its ".wkdownload"
// partial-file name is taken, but not when only its "~" backup name is. Folders and dangling links
// count as taken. A listed download under way reserves its partial and backup names even when
// nothing is on disk, as in "q.bin.wkdownload". The suggested name is made safe before any
// numbering.
const ClaimRow kClaimRows[] = {
    {"free name", {}, "report.bin", "report.bin"},
    {"taken name", {{"report.bin"}}, "report.bin", "report (1).bin"},
    {"first two taken", {{"report.bin"}, {"report (1).bin"}}, "report.bin", "report (2).bin"},
    {"gap in the numbers", {{"report.bin"}, {"report (2).bin"}}, "report.bin", "report (1).bin"},
    {"partial-file name taken", {{"report.bin"}, {"report (1).bin.wkdownload"}}, "report.bin", "report (2).bin"},
    {"the partial file's backup name taken", {{"report.bin.wkdownload~"}}, "report.bin", "report (1).bin"},
    {"another download's partial-file name", {{"q.bin"}}, "q.bin.wkdownload", "q.bin (1).wkdownload", {"q.bin"}},
    {"another download's backup name", {{"q.bin"}}, "q.bin.wkdownload~", "q.bin (1).wkdownload~", {"q.bin"}},
    {"another download's file at the partial-file name", {{"q.bin.wkdownload"}}, "q.bin", "q (1).bin",
     {"q.bin.wkdownload"}},
    {"folder of that name", {{"report.bin", Kind::Folder}}, "report.bin", "report (1).bin"},
    {"dangling link of that name", {{"report.bin", Kind::DanglingLink}}, "report.bin", "report (1).bin"},
    {"folder parts and a dot", {{"profile"}}, "../../.profile", "profile (1)"},
    {"nothing left of the name", {}, "..", "download"},
};

// Maps each path relative to the root onto its content, "folder", or "-> " plus its link target.
// Links are read, not followed, so a dangling link can be listed.
std::map<std::string, std::string> contents(const fs::path& root) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_symlink()) found[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory()) found[name] = "folder";
        else found[name] = (std::stringstream() << std::ifstream(entry.path()).rdbuf()).str();
    }
    return found;
}

TEST(DownloadClaim, ClaimTable) {
    for (const auto& row : kClaimRows) {
        // A fresh temporary home for each row keeps one row's files from affecting the next.
        testing_support::TempXdgHome home;
        const fs::path folder = fs::path(home.root()) / "Downloads";
        fs::create_directories(folder);
        for (const auto& entry : row.there) {
            const fs::path path = folder / entry.name;
            if (entry.kind == Kind::Folder) fs::create_directory(path);
            else if (entry.kind == Kind::DanglingLink) fs::create_symlink(fs::path(home.root()) / "elsewhere", path);
            else std::ofstream(path) << "the user's " << entry.name;
        }
        // A snapshot taken before the claim, so the test can check that nothing but the claimed
        // file changes.
        const auto before = contents(home.root());

        trellis::DownloadsUnderWay underWay;
        // Downloads under way are listed by full path inside the folder.
        for (const auto& name : row.underWay) underWay.insert((folder / name).string());

        auto claimed = trellis::claimDownloadFile(folder.string(), row.suggested, underWay);
        ASSERT_TRUE(claimed.ok()) << row.what << ": " << claimed.error().message;
        EXPECT_EQ(claimed.value().path, (folder / row.claimed).string()) << row.what;
        auto after = contents(home.root());
        // The claim creates the file and leaves it empty. If the file were missing, operator[]
        // would insert "" here and the check would pass, but the later stat and comparison would
        // still fail.
        EXPECT_EQ(after[fs::path("Downloads") / row.claimed], "") << row.what << ": the claimed file is made empty";
        after.erase(fs::path("Downloads") / row.claimed);
        EXPECT_EQ(after, before) << row.what << ": nothing else is made, changed or removed";
        struct stat st {};
        ASSERT_EQ(stat(claimed.value().path.c_str(), &st), 0) << row.what;
        // The inode and device returned must name the very file now found at that path.
        EXPECT_EQ(st.st_ino, claimed.value().inode) << row.what;
        EXPECT_EQ(st.st_dev, claimed.value().device) << row.what;
    }
}

TEST(DownloadClaim, MakesAMissingFolder) {
    testing_support::TempXdgHome home;
    const fs::path folder = fs::path(home.root()) / "Downloads" / "deeper";
    // An empty set: no downloads are under way.
    auto claimed = trellis::claimDownloadFile(folder.string(), "report.bin", {});
    ASSERT_TRUE(claimed.ok()) << claimed.error().message;
    // Both missing folder levels, Downloads and deeper, were created.
    EXPECT_TRUE(fs::is_regular_file(folder / "report.bin"));
}

TEST(DownloadClaim, FailsWhereNoFolderCanBe) {
    testing_support::TempXdgHome home;
    const fs::path file = fs::path(home.root()) / "Downloads";
    std::ofstream(file) << "a file where the folder would be";
    auto claimed = trellis::claimDownloadFile(file.string(), "report.bin", {});
    ASSERT_FALSE(claimed.ok());
    // The error names the path that could not be a folder.
    EXPECT_NE(claimed.error().message.find(file.string()), std::string::npos) << claimed.error().message;
    // Only the file put there remains; the failed claim added nothing.
    EXPECT_EQ(contents(home.root()).size(), 1u);
}

}  // namespace

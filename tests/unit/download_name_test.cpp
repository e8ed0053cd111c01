// The names downloads are saved under.
#include <gtest/gtest.h>

#include <string>

#include "core/download_name.h"

namespace {

using trellis::kLongestDownloadName;

// Builds long names for the cut tests.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct SafeRow {
    std::string suggested;
    std::string safe;
};

// The rows show these rules: folder parts split by '/' or '\' are dropped, along with leading dots
// and blanks; tab, control and DEL bytes become '_'; an empty result becomes "download". Long
// names are cut by bytes, keeping the last extension. For example, 117 two-byte é characters make
// 234 bytes, plus ".txt" gives 238.
const SafeRow kSafeRows[] = {
    {"report.bin", "report.bin"},
    {"Quarterly report 2024.pdf", "Quarterly report 2024.pdf"},
    {"Übersicht – März.xlsx", "Übersicht – März.xlsx"},
    {"../../.profile", "profile"},
    {"/etc/passwd", "passwd"},
    {"..\\..\\evil.txt", "evil.txt"},
    {"sub/dir/", "download"},
    {".hidden", "hidden"},
    {"...", "download"},
    {"..", "download"},
    {"", "download"},
    {"  . .config  ", "config"},
    {"a\tb\x01" "c\x7f.txt", "a_b_c_.txt"},
    {"line\nbreak.txt", "line_break.txt"},
    {"archive.tar.gz", "archive.tar.gz"},
    {std::string(300, 'a') + ".bin", std::string(kLongestDownloadName - 4, 'a') + ".bin"},
    // A cut falls before a character, never inside one (é is two bytes).
    {repeated("é", 150) + ".txt", repeated("é", 117) + ".txt"},
    // A very long "extension" is part of the name, cut like the rest.
    {"a." + std::string(300, 'b'), "a." + std::string(kLongestDownloadName - 2, 'b')},
};

TEST(DownloadName, SafeNameTable) {
    for (const auto& row : kSafeRows) {
        const std::string safe = trellis::safeDownloadName(row.suggested);
        EXPECT_EQ(safe, row.safe) << "suggested: " << row.suggested;
        // Whatever the input, the result never exceeds the byte limit.
        EXPECT_LE(safe.size(), kLongestDownloadName) << "suggested: " << row.suggested;
    }
}

struct NumberedRow {
    std::string safe;
    unsigned turn;
    std::string name;
};

// Turn 0 leaves the name as it is. Otherwise " (n)" goes before the last extension only, so
// "archive.tar.gz" becomes "archive.tar (1).gz". A name at the limit loses bytes from its stem to
// fit: limit minus 9 'a' characters, plus " (12)" (5 bytes) and ".bin" (4 bytes), totals exactly
// the limit.
const NumberedRow kNumberedRows[] = {
    {"report.bin", 0, "report.bin"},
    {"report.bin", 1, "report (1).bin"},
    {"report.bin", 2, "report (2).bin"},
    {"report.bin", 137, "report (137).bin"},
    {"README", 1, "README (1)"},
    {"archive.tar.gz", 1, "archive.tar (1).gz"},
    {"download", 3, "download (3)"},
    {std::string(kLongestDownloadName - 4, 'a') + ".bin", 12,
     std::string(kLongestDownloadName - 9, 'a') + " (12).bin"},
};

TEST(DownloadName, NumberedNameTable) {
    for (const auto& row : kNumberedRows)
        EXPECT_EQ(trellis::numberedDownloadName(row.safe, row.turn), row.name)
            << "name: " << row.safe << ", turn " << row.turn;
}

}  // namespace

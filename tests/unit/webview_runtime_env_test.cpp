/*
 * Checks how trellis::webviewRuntimeFolder picks the WebView runtime folder. Only FixedRuntime
 * mode yields a path: a relative fixed path is joined to the executable's folder, and an absolute
 * one is returned unchanged. The program's own bundle settings use DownloadBootstrapper, so they
 * yield nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/webview_runtime_env.h"
#include "manifest/app_manifest.h"

namespace {

using Mode = trellis::WebViewRuntimeInstall::Mode;

TEST(WebviewRuntimeFolder, OnlyTheFixedRuntimeModeSetsTheVariable) {
    struct Row {
        const char* name;
        Mode mode;
        std::string fixedPath;
        std::optional<std::string_view> executable;
        std::optional<std::string> expected;
    };
    // The folder of this path is /opt/quorvane/bin, so "runtime" becomes
    // /opt/quorvane/bin/runtime, and "../webview/rt" is joined without being normalised.
    const std::string exe = "/opt/quorvane/bin/quorvane-desktop";
    const std::vector<Row> rows = {
        {"relative folder joins the executable's folder", Mode::FixedRuntime, "runtime", exe,
         "/opt/quorvane/bin/runtime"},
        {"nested relative folder", Mode::FixedRuntime, "../webview/rt", exe, "/opt/quorvane/bin/../webview/rt"},
        {"absolute folder stands alone", Mode::FixedRuntime, "/srv/webview", exe, "/srv/webview"},
        {"no executable path", Mode::FixedRuntime, "runtime", std::nullopt, std::nullopt},
        {"executable path without a folder", Mode::FixedRuntime, "runtime", "quorvane-desktop", std::nullopt},
        {"skip", Mode::Skip, "runtime", exe, std::nullopt},
        {"download bootstrapper", Mode::DownloadBootstrapper, "runtime", exe, std::nullopt},
        {"embed bootstrapper", Mode::EmbedBootstrapper, "runtime", exe, std::nullopt},
        {"offline installer", Mode::OfflineInstaller, "/srv/webview", exe, std::nullopt},
    };
    for (const auto& row : rows) {
        // The middle boolean is true in every row, so only the mode, fixed path and executable
        // path vary.
        trellis::WebViewRuntimeInstall install{row.mode, true, row.fixedPath};
        EXPECT_EQ(trellis::webviewRuntimeFolder(install, row.executable), row.expected) << row.name;
    }
}

TEST(WebviewRuntimeFolder, ThisProgramLeavesTheVariableAlone) {
    // Reads the shipped manifest, so a change of install mode there fails this test.
    const auto install = quorvane::manifest::bundleSettings().windows.webViewRuntimeInstall;
    EXPECT_EQ(install.mode, Mode::DownloadBootstrapper);
    EXPECT_TRUE(install.silent);
    EXPECT_EQ(trellis::webviewRuntimeFolder(install, "/opt/quorvane/bin/quorvane-desktop"), std::nullopt);
}

}  // namespace

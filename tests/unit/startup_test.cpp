// The program's own start-up pieces: the setup hook against a fake shell, the
// context-creation thread and the fatal-stop report.
#include <gtest/gtest.h>
#include <pthread.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "lib/context_thread.h"
#include "lib/fatal_stop.h"
#include "lib/setup_hook.h"
#include "manifest/app_manifest.h"

namespace {

// Records every request in one shared log, in order.
struct Log {
    // Every fake appends here, so one vector shows the order of find, show and focus calls across
    // the app and its windows.
    std::vector<std::string> lines;
};

// A window that logs each show and focus, can be told to fail either one, and records in the focus
// line whether it was visible by then.
class FakeWindow final : public trellis::Window {
public:
    FakeWindow(std::string label, Log& log, bool visible, bool showFails, bool focusFails)
        : label_(std::move(label)), log_(log), visible_(visible), showFails_(showFails), focusFails_(focusFails) {}

    const std::string& label() const override { return label_; }
    trellis::Result<void> show() override {
        log_.lines.push_back("show " + label_);
        // A failed show leaves visible_ unchanged, which is why the 'show fails' row logs focus on
        // a hidden window.
        if (showFails_) return trellis::Error{"the event loop is gone"};
        visible_ = true;
        return trellis::success();
    }
    trellis::Result<void> setFocus() override {
        log_.lines.push_back("focus " + label_ + (visible_ ? " (visible)" : " (hidden)"));
        if (focusFails_) return trellis::Error{"the event loop is gone"};
        return trellis::success();
    }

private:
    std::string label_;
    Log& log_;
    bool visible_, showFails_, focusFails_;
};

class FakeApp final : public trellis::App {
public:
    // Owns its windows. Each lookup is logged before an exact, case-sensitive label comparison, so
    // a failed lookup still leaves "find main".
    explicit FakeApp(Log& log) : log_(log) {}
    void add(std::string label, bool visible, bool showFails = false, bool focusFails = false) {
        windows_.push_back(std::make_unique<FakeWindow>(label, log_, visible, showFails, focusFails));
    }
    trellis::Window* webviewWindow(std::string_view label) override {
        log_.lines.push_back("find " + std::string(label));
        for (auto& w : windows_)
            if (w->label() == label) return w.get();
        return nullptr;
    }

private:
    Log& log_;
    std::vector<std::unique_ptr<FakeWindow>> windows_;
};

TEST(SetupHook, ShowsThenFocusesTheWindowMainAndAlwaysSucceeds) {
    struct WindowRow {
        const char* label;
        bool visible, showFails, focusFails;
    };
    struct Row {
        const char* name;
        std::vector<WindowRow> windows;
        std::vector<std::string> expected;
    };
    // The rows cover no window, a case mismatch, a search among several windows and each kind of
    // failure. setupHook must succeed in every row, and focus is still requested after show fails.
    // 'both fail' starts visible, so its focus line says visible even though show failed.
    const std::vector<Row> rows = {
        {"no windows", {}, {"find main"}},
        {"no window main", {{"other", true, false, false}}, {"find main"}},
        {"Main differs in case", {{"Main", false, false, false}}, {"find main"}},
        {"visible window", {{"main", true, false, false}}, {"find main", "show main", "focus main (visible)"}},
        {"hidden window is shown, then focused",
         {{"other", false, false, false}, {"main", false, false, false}},
         {"find main", "show main", "focus main (visible)"}},
        {"show fails, focus still requested",
         {{"main", false, true, false}},
         {"find main", "show main", "focus main (hidden)"}},
        {"both fail", {{"main", true, true, true}}, {"find main", "show main", "focus main (visible)"}},
    };
    for (const auto& row : rows) {
        Log log;
        FakeApp app(log);
        for (const auto& w : row.windows) app.add(w.label, w.visible, w.showFails, w.focusFails);
        // Success is required even when show or focus returns an error, so neither failure may
        // reach the caller.
        EXPECT_TRUE(quorvane::setupHook(app).ok()) << row.name;
        EXPECT_EQ(log.lines, row.expected) << row.name;
    }
}

TEST(ContextThread, BuildsTheContextWithItsOneWindowMain) {
    // The result is an outer success holding an optional; an empty optional means the thread
    // stopped, as the failure tests below show.
    auto built = quorvane::buildContextOnThread(quorvane::embeddedAssetSet());
    ASSERT_TRUE(built.ok()) << built.error().message;
    ASSERT_TRUE(built.value().has_value());
    const trellis::AppContext& context = *built.value();
    const trellis::AppManifest& config = context.config;

    EXPECT_EQ(config.displayName, "Quorvane Zeduzuzo OS");
    EXPECT_EQ(config.version, "0.1.0");
    EXPECT_EQ(config.identifier, "com.quorvane.desktop");
    EXPECT_FALSE(config.mainBinaryName.has_value());
    EXPECT_FALSE(config.schema.has_value());

    // Exactly one window, equal to the manifest's own main-window description, so the context
    // reuses that definition.
    ASSERT_EQ(config.appSettings.windows.size(), 1u);
    EXPECT_EQ(config.appSettings.windows[0], quorvane::manifest::mainWindow());
    EXPECT_FALSE(config.appSettings.tray.has_value());
    EXPECT_FALSE(config.appSettings.appDirectories.has_value());
    EXPECT_FALSE(config.appSettings.macOSPrivateApi || config.appSettings.withGlobalApi ||
                 config.appSettings.enableGtkAppId);

    const auto& build = config.buildSettings;
    // The development address is kept split into scheme, host, port and path, and each part is
    // checked on its own.
    ASSERT_TRUE(build.devServerUrl.has_value());
    EXPECT_EQ(build.devServerUrl->scheme, "http");
    EXPECT_EQ(build.devServerUrl->host, "localhost");
    EXPECT_EQ(build.devServerUrl->port, 3000);
    EXPECT_EQ(build.devServerUrl->path, "/");
    ASSERT_TRUE(std::holds_alternative<trellis::FrontendDirectory>(build.frontendSource));
    EXPECT_EQ(std::get<trellis::FrontendDirectory>(build.frontendSource).path, "dist");
    EXPECT_TRUE(build.extraWatchFolders.empty());
    EXPECT_FALSE(build.removeUnusedCommands);
    EXPECT_TRUE(build.additionalWatchFoldersEnabled);

    const auto& bundle = config.bundleSettings;
    EXPECT_EQ(bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                      "icons/icon.icns", "icons/icon.ico"}));
    EXPECT_EQ(bundle.windows.webViewRuntimeInstall.mode, trellis::WebViewRuntimeInstall::Mode::DownloadBootstrapper);
    EXPECT_TRUE(bundle.windows.webViewRuntimeInstall.silent);
    // The flags are gathered into vectors so that one mismatch prints all three values at once.
    EXPECT_EQ((std::vector<bool>{bundle.windows.allowDowngrades, bundle.windows.signWithTsp,
                                 bundle.windows.skipWebviewInstall}),
              (std::vector<bool>{false, true, false}));
    EXPECT_EQ((std::vector<bool>{bundle.active, bundle.createUpdaterArtifacts, bundle.useLocalToolsDir}),
              (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(config.pluginSettings.empty());

    const trellis::PackageDetails& package = context.packageDetails;
    EXPECT_EQ(package.name, "Quorvane Zeduzuzo OS");
    // The package version is the parsed form of the manifest's "0.1.0" text.
    EXPECT_EQ(package.version, (trellis::SemVer{0, 1, 0, {}, {}}));
    EXPECT_EQ(package.authors, "Quorvane OS Team");
    EXPECT_EQ(package.description, "Quorvane Zeduzuzo OS Native Windows Desktop");
    EXPECT_EQ(package.packageName, "quorvane-desktop");

    EXPECT_FALSE(context.appIcon.has_value());
    EXPECT_FALSE(context.trayIcon.has_value());
    EXPECT_FALSE(context.globalApiScripts.has_value());
    EXPECT_NE(context.assets, nullptr);
}

TEST(ContextThread, ThreadCreationFailureSurfacesTheSystemError) {
    // No system grants a stack this large.
    auto built = quorvane::buildContextOnThread(quorvane::embeddedAssetSet(), std::numeric_limits<std::size_t>::max() / 2);
    ASSERT_FALSE(built.ok());
    const std::string& message = built.error().message;
    // The message is expected as the system's description followed by " (os error " and the code,
    // so the marker must be present and not at the start.
    EXPECT_NE(message.find(" (os error "), std::string::npos) << message;
    EXPECT_GT(message.find(" (os error "), 0u) << "the system's description comes first: " << message;
}

TEST(ContextThread, AnyFailureEndsTheBuildWithTheThreadsReport) {
    struct Row {
        const char* name;
        // The optional third argument replaces the body that builds the context, so each row can
        // make the thread fail in its own way.
        quorvane::ContextThreadBody body;
        const char* message;
    };
    // The rows cover a FatalStop, a standard exception whose text is printed as is, and a thrown
    // int, for which only a fixed phrase can be printed.
    const Row rows[] = {
        {"a step that must succeed",
         [](quorvane::EmbeddedAssetSet) -> trellis::AppContext { throw quorvane::FatalStop("invalid URL 'x'"); },
         "invalid URL 'x'"},
        {"a library exception",
         [](quorvane::EmbeddedAssetSet) -> trellis::AppContext { throw std::out_of_range("vector::at: 7 >= 5"); },
         "vector::at: 7 >= 5"},
        {"a thrown value of another type", [](quorvane::EmbeddedAssetSet) -> trellis::AppContext { throw 7; },
         "a failure of unknown type"},
    };
    for (const auto& row : rows) {
        // Stderr is captured around the whole call, so the report must be written before
        // buildContextOnThread returns.
        testing::internal::CaptureStderr();
        auto built =
            quorvane::buildContextOnThread(quorvane::embeddedAssetSet(), quorvane::kContextThreadStack, row.body);
        const std::string report = testing::internal::GetCapturedStderr();
        // A stopped thread does not fail the call itself: it returns success holding an empty
        // optional, and the reason appears only on stderr.
        ASSERT_TRUE(built.ok()) << row.name << ": " << built.error().message;
        EXPECT_FALSE(built.value().has_value()) << row.name;
        // The report's first line names the thread and a fixed location, and the message follows
        // on its own line.
        EXPECT_EQ(report, std::string("thread 'context-builder' stopped at src\\lib:22:14:\n") + row.message + "\n")
            << row.name;
    }
}

TEST(FatalStop, ReportNamesTheThreadTheLocationAndTheError) {
    std::string report;
    // The thread takes the context thread's name first, since the expected report carries that
    // name in its header.
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), quorvane::kContextThreadName);
        // expectOk throws a FatalStop on an error result, and the report shows the error in a
        // debug-style rendering; on success it returns the value, as the last check shows with 7.
        try {
            (void)quorvane::expectOk(trellis::Result<int>(trellis::Error{"invalid URL 'x'"}));
        } catch (const quorvane::FatalStop& stop) {
            testing::internal::CaptureStderr();
            quorvane::reportFatalStop(stop);
            report = testing::internal::GetCapturedStderr();
        }
    });
    worker.join();
    EXPECT_EQ(report,
              "thread 'context-builder' stopped at src\\lib:22:14:\n"
              "an operation expected to succeed returned an error: Error { message: \"invalid URL 'x'\" }\n");
    // On success nothing is thrown and the held value comes back unchanged.
    EXPECT_EQ(quorvane::expectOk(trellis::Result<int>(7)), 7);
}

}  // namespace

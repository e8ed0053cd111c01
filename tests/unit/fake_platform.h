#pragma once
// A desktop without a display, for module and bridge tests: records what the
// modules ask of it and answers from fields the test sets.
#include <map>
#include <string>
#include <vector>

#include "gtk/image_decoding.h"
#include "trellis/call_site.h"
#include "trellis/platform.h"

namespace testing_support {

class FakeWindow final : public trellis::PlatformWindow {
public:
    // Defaults to "main", so grants whose window patterns name "main" apply to this window.
    std::string labelText = "main";
    trellis::PixelSize inner{1380, 880};
    // A flag a test never sets reads as false.
    std::map<trellis::WindowFlag, bool> flags;
    std::vector<std::string> scripts;
    int toggles = 0;

    const std::string& label() const override { return labelText; }
    trellis::Result<void> show() override { return trellis::success(); }
    trellis::Result<void> setFocus() override { return trellis::success(); }
    trellis::PixelPosition innerPosition() const override { return {270, 100}; }
    trellis::PixelPosition outerPosition() const override { return {270, 100}; }
    trellis::PixelSize innerSize() const override { return inner; }
    trellis::PixelSize outerSize() const override { return inner; }
    double scaleFactor() const override { return 1; }
    // The contains check comes first so that at is never reached for a missing flag and never
    // throws.
    bool flag(trellis::WindowFlag f) const override { return flags.contains(f) && flags.at(f); }
    std::string title() const override { return "Fake"; }
    std::string theme() const override { return "dark"; }
    std::optional<trellis::MonitorInfo> currentMonitor() const override { return std::nullopt; }
    // Only counts the calls: inner is left alone, so size answers stay as the test set them.
    void toggleMaximize() override { ++toggles; }
    trellis::PixelPosition webviewPosition() const override { return {0, 0}; }
    trellis::PixelSize webviewSize() const override { return inner; }
    // Scripts are recorded in order and never run.
    void runScript(const std::string& script) override { scripts.push_back(script); }
};

class FakePlatform final : public trellis::Platform {
public:
    trellis::AppContext appContext;
    FakeWindow window;
    std::vector<std::string> opened;
    std::vector<trellis::NotificationRequest> notified;

    const trellis::AppContext& context() const override { return appContext; }
    // Always the single fake window, by address, so changes a test makes to window are what
    // callers see.
    std::vector<trellis::PlatformWindow*> windows() override { return {&window}; }
    std::vector<trellis::MonitorInfo> monitors() const override { return {}; }
    std::optional<trellis::MonitorInfo> primaryMonitor() const override { return std::nullopt; }
    std::optional<trellis::MonitorInfo> monitorAt(trellis::PixelPosition) const override { return std::nullopt; }
    trellis::PixelPosition cursorPosition() const override { return {}; }
    // The address is recorded and done is called with success at once.
    void openAddress(const std::string& address, std::function<void(trellis::Result<void>)> done) override {
        opened.push_back(address);
        done(trellis::success());
    }
    void showMessage(trellis::PlatformWindow&, trellis::MessageRequest,
                     std::function<void(std::optional<std::string>)> done) override {
        done(std::nullopt);
    }
    void chooseFiles(trellis::PlatformWindow&, trellis::FileRequest,
                     std::function<void(std::vector<std::string>)> done) override {
        done({});
    }
    void popupMenu(trellis::PlatformWindow&, std::vector<trellis::MenuEntry> entries,
                   std::function<void(std::optional<std::string>)> done) override {
        popups.push_back(entries);
        // Answers as if the user picked the first entry, or nothing when the menu is empty; the
        // entries are kept in popups for inspection.
        done(entries.empty() ? std::nullopt : std::optional<std::string>(entries.front().id));
    }
    std::vector<std::vector<trellis::MenuEntry>> popups;
    trellis::Result<std::uint32_t> notify(const trellis::NotificationRequest& request) override {
        notified.push_back(request);
        // The id is the count after recording, so ids run 1, 2, 3 in call order and notified[id -
        // 1] is the request that got that id.
        return static_cast<std::uint32_t>(notified.size());
    }
    // Only recorded; notified keeps the closed request.
    void closeNotification(std::uint32_t id) override { closed.push_back(id); }
    // The desktop's real decoder: it needs no display.
    trellis::Result<trellis::RgbaImage> decodeImage(std::span<const std::uint8_t> bytes) const override {
        return trellis::decodeRgba(bytes);
    }
    std::vector<std::uint32_t> closed;

    trellis::ResourceTable resources;
    // The one document of the fake desktop's one web view: calls come from it
    // unless a test makes documents of its own.
    trellis::CallSite site{*this, window, resources, trellis::DocumentId{1}};
};

}  // namespace testing_support

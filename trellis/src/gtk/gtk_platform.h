#pragma once
// The desktop as GTK, GIO and libnotify give it to modules.
#include <gtk/gtk.h>
#include <libnotify/notify.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/gobject_ptr.h"
#include "platform.h"

namespace trellis {

// A window and its web view as modules see them; made per call.
class GtkWindowOps final : public PlatformWindow {
public:
    GtkWindowOps(std::string label, GtkWindow* window, WebKitWebView* webView)
        : label_(std::move(label)), window_(window), webView_(webView) {}

    const std::string& label() const override { return label_; }
    PixelPosition innerPosition() const override;
    PixelPosition outerPosition() const override;
    PixelSize innerSize() const override;
    PixelSize outerSize() const override;
    double scaleFactor() const override;
    bool flag(WindowFlag flag) const override;
    std::string title() const override;
    std::string theme() const override;
    std::optional<MonitorInfo> currentMonitor() const override;
    void toggleMaximize() override;
    PixelPosition webviewPosition() const override;
    PixelSize webviewSize() const override;
    void runScript(const std::string& script) override;
    GtkWindow* gtkWindow() const { return window_; }

private:
    GdkWindow* gdkWindow() const { return gtk_widget_get_window(GTK_WIDGET(window_)); }
    std::string label_;
    GtkWindow* window_;
    WebKitWebView* webView_;
};

std::optional<MonitorInfo> monitorOf(GdkMonitor* monitor);

struct GtkWindowEntry {
    std::string label;
    GtkWindow* window;
    WebKitWebView* webView;
};

class GtkPlatform final : public Platform {
public:
    GtkPlatform(const AppContext& context, std::function<std::vector<GtkWindowEntry>()> listWindows)
        : context_(context), listWindows_(std::move(listWindows)) {}

    const AppContext& context() const override { return context_; }
    std::vector<PlatformWindow*> windows() override;
    std::vector<MonitorInfo> monitors() const override;
    std::optional<MonitorInfo> primaryMonitor() const override;
    std::optional<MonitorInfo> monitorAt(PixelPosition point) const override;
    PixelPosition cursorPosition() const override;
    void openAddress(const std::string& address, std::function<void(Result<void>)> done) override;
    void showMessage(PlatformWindow& parent, MessageRequest request,
                     std::function<void(std::optional<std::string>)> done) override;
    void chooseFiles(PlatformWindow& parent, FileRequest request,
                     std::function<void(std::vector<std::string>)> done) override;
    void popupMenu(PlatformWindow& parent, std::vector<MenuEntry> entries,
                   std::function<void(std::optional<std::string>)> done) override;
    Result<std::uint32_t> notify(const NotificationRequest& request) override;
    void closeNotification(std::uint32_t id) override;

private:
    const AppContext& context_;
    std::function<std::vector<GtkWindowEntry>()> listWindows_;
    std::vector<std::unique_ptr<GtkWindowOps>> listed_;  // answers of the latest windows() call
    std::map<std::uint32_t, GObjectPtr<NotifyNotification>> notifications_;
};

}  // namespace trellis

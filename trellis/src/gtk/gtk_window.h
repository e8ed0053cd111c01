#pragma once
// A top-level GtkWindow holding one WebKitWebView, made from a WindowDefinition:
// the one object behind a window, for the setup hook and for modules alike.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "gtk/background_navigation.h"
#include "gtk/crash_recovery.h"
#include "trellis/context.h"
#include "trellis/platform.h"
#include "trellis/window_definition.h"

namespace trellis {

class GtkWebviewWindow final : public PlatformWindow {
public:
    // prepareWebview runs on every web view of the window before it loads anything.
    GtkWebviewWindow(const WindowDefinition& definition, WebKitWebContext* webContext, const AppContext& context,
                     std::function<void(GtkWebviewWindow*)> onDestroyed,
                     std::function<void(WebKitWebView*, GtkWebviewWindow&)> prepareWebview = nullptr);
    ~GtkWebviewWindow() override;
    GtkWebviewWindow(const GtkWebviewWindow&) = delete;
    GtkWebviewWindow& operator=(const GtkWebviewWindow&) = delete;

    // The setup hook's window.
    const std::string& label() const override { return label_; }
    Result<void> show() override;
    Result<void> setFocus() override;

    // What pages may ask of it; sizes and positions in physical pixels.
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

    // Null once the window has been destroyed.
    GtkWindow* gtkWindow() const { return window_ ? GTK_WINDOW(window_) : nullptr; }
    WebKitWebView* webView() const { return webView_; }

    // A new web view of this window (floating reference): the one place where
    // views are made, for the first one and for those that replace it. A view
    // made to replace `related` shares its web process.
    WebKitWebView* createWebView(WebKitWebView* related = nullptr);

private:
    static void onDestroy(GtkWidget*, gpointer self);
    // Puts a new view on the start page in the window; it goes on after `hold`.
    void showStartPage(std::chrono::milliseconds hold);
    void replaceWebView(WebKitWebView* fresh);
    GdkWindow* gdkWindow() const { return window_ ? gtk_widget_get_window(window_) : nullptr; }
    int scale() const { return window_ ? gtk_widget_get_scale_factor(window_) : 1; }

    std::string label_;
    WindowDefinition definition_;
    std::string startAddress_;
    WebKitWebContext* webContext_;  // the back end's, outlives the window
    GtkWidget* window_ = nullptr;   // owned by GTK's toplevel list until destroyed
    WebKitWebView* webView_ = nullptr;
    std::unique_ptr<BackgroundNavigation> navigation_;
    std::unique_ptr<CrashRecovery> recovery_;
    std::function<void(GtkWebviewWindow*)> onDestroyed_;
    std::function<void(WebKitWebView*, GtkWebviewWindow&)> prepareWebview_;
};

// The desktop's description of a monitor; nothing for no monitor.
std::optional<MonitorInfo> monitorOf(GdkMonitor* monitor);

}  // namespace trellis

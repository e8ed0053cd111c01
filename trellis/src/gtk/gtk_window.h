#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "gtk/background_navigation.h"

#include "trellis/app.h"
#include "trellis/context.h"
#include "trellis/window_definition.h"

namespace trellis {

inline constexpr const char* kAssetScheme = "trellis";
inline constexpr const char* kAssetHost = "localhost";
inline constexpr const char* kAssetOrigin = "trellis://localhost";

// A top-level GtkWindow holding one WebKitWebView, made from a WindowDefinition.
class GtkWebviewWindow final : public Window {
public:
    // prepareWebview runs on every web view of the window before it loads anything.
    GtkWebviewWindow(const WindowDefinition& definition, WebKitWebContext* webContext, const AppContext& context,
                     std::function<void(GtkWebviewWindow*)> onDestroyed,
                     std::function<void(WebKitWebView*, const std::string& label)> prepareWebview = nullptr);
    ~GtkWebviewWindow() override;

    const std::string& label() const override { return label_; }
    Result<void> show() override;
    Result<void> setFocus() override;

    GtkWindow* gtkWindow() const { return GTK_WINDOW(window_); }
    WebKitWebView* webView() const { return webView_; }

    // A new web view of this window (floating reference): the one place where
    // views are made, for the first one and for those that replace it.
    WebKitWebView* createWebView();

private:
    static void onDestroy(GtkWidget*, gpointer self);
    void replaceWebView(WebKitWebView* fresh);

    std::string label_;
    WindowDefinition definition_;
    WebKitWebContext* webContext_;  // the back end's, outlives the window
    GtkWidget* window_ = nullptr;  // owned by GTK's toplevel list until destroyed
    WebKitWebView* webView_ = nullptr;
    std::unique_ptr<BackgroundNavigation> navigation_;
    std::function<void(GtkWebviewWindow*)> onDestroyed_;
    std::function<void(WebKitWebView*, const std::string& label)> prepareWebview_;
};

// The first address of a window's web view.
std::string startAddress(const WindowDefinition& definition);

}  // namespace trellis

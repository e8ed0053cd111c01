#include <gtk/gtk.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/app_paths.h"
#include "core/gobject_ptr.h"
#include "gtk/asset_scheme.h"
#include "gtk/bridge_gtk.h"
#include "gtk/download_handling.h"
#include "gtk/gtk_platform.h"
#include "gtk/web_content_requests.h"
#include "shell/backend.h"

namespace trellis {
namespace {

constexpr const char* kCookieStore = "cookies.sqlite";

// WebKitGTK keeps cookies in memory unless given a store: they are kept with
// the rest of the profile, so a sign-in outlives the process (session cookies
// still end with it). Third-party cookies stay refused, as by default. With
// sign-ins on disk, the profile is for its user's eyes only.
void keepCookies(WebKitWebContext* context, const std::string& dataFolder) {
    g_mkdir_with_parents(dataFolder.c_str(), 0700);
    chmod(dataFolder.c_str(), 0700);
    WebKitCookieManager* cookies = webkit_web_context_get_cookie_manager(context);
    webkit_cookie_manager_set_persistent_storage(cookies, (dataFolder + "/" + kCookieStore).c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
}

class GtkBackend final : public Backend {
public:
    explicit GtkBackend(const AppContext& context) : context_(context), platform_(context, windows_) {
        const std::string dataFolder = webviewDataFolder(context_.config.identifier);
        GObjectPtr<WebKitWebsiteDataManager> dataManager(webkit_website_data_manager_new(
            "base-data-directory", dataFolder.c_str(), "base-cache-directory", (dataFolder + "/cache").c_str(),
            nullptr));
        webContext_.reset(webkit_web_context_new_with_website_data_manager(dataManager.get()));
        keepCookies(webContext_.get(), dataFolder);
        handleDownloads(webContext_.get());
        registerAssetScheme(webContext_.get(), context_);
    }

    Result<void> createWindow(const WindowDefinition& definition) override {
        windows_.push_back(std::make_unique<GtkWebviewWindow>(
            definition, webContext_.get(), context_, [this](GtkWebviewWindow* gone) { onWindowDestroyed(gone); },
            [this](WebKitWebView* webView, GtkWebviewWindow& window) {
                decideWebContentRequests(webView);
                installBridge(webView, window, *bridge_, platform_);
            }));
        return success();
    }

    Window* findWindow(std::string_view label) override {
        for (auto& window : windows_)
            if (window->label() == label) return window.get();
        return nullptr;
    }

    int run(ShellBridge& bridge, std::function<void()> onReady) override {
        bridge_ = &bridge;
        onReady_ = std::move(onReady);
        g_idle_add_full(
            G_PRIORITY_HIGH_IDLE,
            [](gpointer self) -> gboolean {
                auto* backend = static_cast<GtkBackend*>(self);
                backend->onReady_();
                if (backend->windows_.empty()) gtk_main_quit();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        gtk_main();
        return 0;
    }

private:
    void onWindowDestroyed(GtkWebviewWindow* gone) {
        // Destroying the window object inside its own signal is unsafe; defer.
        auto it = std::find_if(windows_.begin(), windows_.end(), [&](auto& w) { return w.get() == gone; });
        if (it == windows_.end()) return;
        closed_.push_back(std::move(*it));
        windows_.erase(it);
        g_idle_add(
            [](gpointer self) -> gboolean {
                static_cast<GtkBackend*>(self)->closed_.clear();
                return G_SOURCE_REMOVE;
            },
            this);
        if (windows_.empty()) gtk_main_quit();
    }

    const AppContext& context_;
    GObjectPtr<WebKitWebContext> webContext_;  // outlives every window
    WindowList windows_;
    WindowList closed_;
    GtkPlatform platform_;  // lists windows_
    ShellBridge* bridge_ = nullptr;
    std::function<void()> onReady_;
};

}  // namespace

Result<std::unique_ptr<Backend>> makeBackend(const AppContext& context) {
    if (!gtk_init_check(nullptr, nullptr))
        return Error{"failed to start the event loop: cannot open the display"};
    return std::unique_ptr<Backend>(std::make_unique<GtkBackend>(context));
}

}  // namespace trellis

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/gobject_ptr.h"
#include "core/profile_folder.h"
#include "gtk/asset_scheme.h"
#include "gtk/bridge_gtk.h"
#include "gtk/download_handling.h"
#include "gtk/gtk_platform.h"
#include "gtk/web_content_requests.h"
#include "shell/backend.h"

namespace trellis {
namespace {

// Website data is kept in the profile folder when that can be written;
// otherwise only in memory for this run, said once on standard error rather
// than left to the engine to fail at every write.
GObjectPtr<WebKitWebsiteDataManager> websiteDataManager(const Result<std::string>& profile) {
    if (!profile) {
        std::fprintf(stderr, "%s\n", profile.error().message.c_str());
        return GObjectPtr<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral());
    }
    const std::string& folder = profile.value();
    return GObjectPtr<WebKitWebsiteDataManager>(webkit_website_data_manager_new(
        "base-data-directory", folder.c_str(), "base-cache-directory", (folder + "/cache").c_str(), nullptr));
}

// WebKitGTK keeps cookies in memory unless given a store: they are kept with
// the rest of the profile, so a sign-in outlives the process (session cookies
// still end with it). Third-party cookies stay refused, as by default.
void keepCookies(WebKitWebContext* context, const Result<std::string>& profile) {
    WebKitCookieManager* cookies = webkit_web_context_get_cookie_manager(context);
    if (profile)
        webkit_cookie_manager_set_persistent_storage(
            cookies, (profile.value() + "/" + std::string(kCookieStoreName)).c_str(),
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
}

class GtkBackend final : public Backend {
public:
    explicit GtkBackend(const AppContext& context) : context_(context), platform_(context, windows_) {
        const auto profile = writableProfileFolder(context_.config.identifier);
        webContext_.reset(webkit_web_context_new_with_website_data_manager(websiteDataManager(profile).get()));
        keepCookies(webContext_.get(), profile);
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

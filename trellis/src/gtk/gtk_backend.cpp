#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "backend.h"
#include "core/app_paths.h"
#include "gtk/asset_scheme.h"
#include "gtk/bridge_setup.h"
#include "core/gobject_ptr.h"
#include "gtk/gtk_window.h"

namespace trellis {
namespace {

class GtkBackend final : public Backend {
public:
    explicit GtkBackend(BackendEnv env) : env_(env) {
        const std::string dataFolder = webviewDataFolder(env_.context.config.identifier);
        GObjectPtr<WebKitWebsiteDataManager> dataManager(webkit_website_data_manager_new(
            "base-data-directory", dataFolder.c_str(), "base-cache-directory", (dataFolder + "/cache").c_str(),
            nullptr));
        webContext_.reset(webkit_web_context_new_with_website_data_manager(dataManager.get()));
        registerAssetScheme(webContext_.get(), env_.context);
    }

    Result<void> createWindow(const WindowDefinition& definition) override {
        windows_.push_back(std::make_unique<GtkWebviewWindow>(
            definition, webContext_.get(), env_.context, [this](GtkWebviewWindow* gone) { onWindowDestroyed(gone); },
            [this](WebKitWebView* webView, const std::string& label) {
                installBridge(webView, label, bridge_->host());
            }));
        return success();
    }

    Window* findWindow(std::string_view label) override {
        for (auto& window : windows_)
            if (window->label() == label) return window.get();
        return nullptr;
    }

    int run(std::function<void()> onReady) override {
        // The modules are all registered by now; their page scripts go into the bridge.
        bridge_ = std::make_unique<BridgeAssembly>(env_, [this] { return windowEntries(); });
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
    std::vector<GtkWindowEntry> windowEntries() const {
        std::vector<GtkWindowEntry> entries;
        for (const auto& window : windows_)
            if (window->webView()) entries.push_back({window->label(), window->gtkWindow(), window->webView()});
        return entries;
    }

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

    BackendEnv env_;
    GObjectPtr<WebKitWebContext> webContext_;
    std::vector<std::unique_ptr<GtkWebviewWindow>> windows_;
    std::vector<std::unique_ptr<GtkWebviewWindow>> closed_;
    std::function<void()> onReady_;
    std::unique_ptr<BridgeAssembly> bridge_;
};

}  // namespace

Result<std::unique_ptr<Backend>> makeGtkBackend(BackendEnv env) {
    if (!gtk_init_check(nullptr, nullptr))
        return Error{"failed to start the event loop: cannot open the display"};
    return std::unique_ptr<Backend>(std::make_unique<GtkBackend>(env));
}

}  // namespace trellis

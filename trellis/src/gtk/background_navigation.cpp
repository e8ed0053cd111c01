#include "gtk/background_navigation.h"

#include <string_view>

#include "gtk/bridge_gtk.h"
#include "shell/asset_origin.h"

namespace trellis {
namespace {

// Drops the last reference once the current signal emission is over.
void releaseLater(GObjectPtr<WebKitWebView> view) {
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, view.release(),
                    g_object_unref);
}

}  // namespace

BackgroundNavigation::BackgroundNavigation(std::function<WebKitWebView*()> makeView,
                                           std::function<void(WebKitWebView*)> swapIn)
    : makeView_(std::move(makeView)), swapIn_(std::move(swapIn)) {}

BackgroundNavigation::~BackgroundNavigation() {
    cancel();
    if (shown_) g_signal_handlers_disconnect_by_data(shown_, this);
}

void BackgroundNavigation::watch(WebKitWebView* shown) {
    if (shown_) g_signal_handlers_disconnect_by_data(shown_, this);
    shown_ = shown;
    g_signal_connect(shown_, "decide-policy", G_CALLBACK(&BackgroundNavigation::onDecidePolicy), this);
}

gboolean BackgroundNavigation::onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                              WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<BackgroundNavigation*>(data);
    const char* shownUri = webkit_web_view_get_uri(view);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !shownUri || !isAssetOrigin(shownUri)) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    self->cancel();
    if (const char* target = webkit_uri_request_get_uri(request); target && isAssetOrigin(target)) return FALSE;
    webkit_policy_decision_ignore(decision);
    self->start(request);
    return TRUE;
}

void BackgroundNavigation::start(WebKitURIRequest* request) {
    pending_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(makeView_())));
    g_signal_connect(pending_.get(), "load-changed", G_CALLBACK(&BackgroundNavigation::onLoadChanged), this);
    g_signal_connect(pending_.get(), "load-failed", G_CALLBACK(&BackgroundNavigation::onLoadFailed), this);
    webkit_web_view_load_request(pending_.get(), request);
}

void BackgroundNavigation::cancel() {
    if (!pending_) return;
    g_signal_handlers_disconnect_by_data(pending_.get(), this);
    detachBridge(pending_.get());
    webkit_web_view_stop_loading(pending_.get());
    releaseLater(std::move(pending_));
}

void BackgroundNavigation::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<BackgroundNavigation*>(data)->commit();
}

gboolean BackgroundNavigation::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
    // The shown page stays, with whatever it offers on its own; no error page.
    static_cast<BackgroundNavigation*>(data)->cancel();
    return TRUE;
}

void BackgroundNavigation::commit() {
    GObjectPtr<WebKitWebView> fresh = std::move(pending_);
    g_signal_handlers_disconnect_by_data(fresh.get(), this);
    g_signal_handlers_disconnect_by_data(shown_, this);
    shown_ = nullptr;
    swapIn_(fresh.get());
    watch(fresh.get());
}

}  // namespace trellis

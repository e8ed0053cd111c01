#include "gtk/background_navigation.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/network_failure.h"
#include "core/transport_script.h"
#include "gtk/bridge_gtk.h"
#include "shell/asset_origin.h"

namespace trellis {
namespace {

constexpr guint kFirstRetryPause = 1000;
constexpr guint kLongestRetryPause = 8000;

// The top document's reports arrive in a world of the shell's own, where page
// script can neither remove the listeners nor post in their name.
constexpr const char* kReportHandler = "trellisNavigation";

// Runs before the document's own scripts, so its listener comes first. Posts
// the destination of each navigation of the document itself, and "" once one
// ends without leaving the document (refused by the page, stopped, or handled
// within it). The engine asks for the navigation's policy after the report,
// through the same channel.
std::string reportScript() {
    return std::string(R"JS((function () {
  if (typeof navigation === 'undefined') return;
  const report = window.webkit.messageHandlers.)JS") +
           kReportHandler + R"JS(;
  navigation.addEventListener('navigate', function (event) { report.postMessage(event.destination.url); });
  function settled() { report.postMessage(''); }
  navigation.addEventListener('navigatesuccess', settled);
  navigation.addEventListener('navigateerror', settled);
})();)JS";
}

// This engine keeps its navigation events behind a feature switch. Only the
// views that show the start page get them; the views that replace it do not.
void enableNavigationEvents(WebKitWebView* view) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        if (std::string_view(webkit_feature_get_identifier(feature)) == "NavigationAPI")
            webkit_settings_set_feature_enabled(webkit_web_view_get_settings(view), feature, TRUE);
    }
    webkit_feature_list_unref(features);
}

// Drops the last reference once the current signal emission is over.
void releaseLater(GObjectPtr<WebKitWebView> view) {
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, view.release(),
                    g_object_unref);
}

}  // namespace

BackgroundNavigation::BackgroundNavigation(std::function<WebKitWebView*(WebKitWebView*)> makeView,
                                           std::function<void(WebKitWebView*)> swapIn)
    : makeView_(std::move(makeView)), swapIn_(std::move(swapIn)) {}

BackgroundNavigation::~BackgroundNavigation() {
    cancel();
    unwatch();
}

void BackgroundNavigation::watch(WebKitWebView* shown, std::chrono::milliseconds hold) {
    cancel();
    unwatch();
    shown_ = shown;
    hold_ = static_cast<guint>(hold.count());
    enableNavigationEvents(shown_);
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(shown_);
    const std::string world(kShellWorldName), source = reportScript();
    WebKitUserScript* script =
        webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(), nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    const std::string signal = std::string("script-message-received::") + kReportHandler;
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(&BackgroundNavigation::onReported), this);
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kReportHandler, world.c_str());
    g_signal_connect(shown_, "decide-policy", G_CALLBACK(&BackgroundNavigation::onDecidePolicy), this);
    g_signal_connect(shown_, "load-changed", G_CALLBACK(&BackgroundNavigation::onShownLoadChanged), this);
    g_signal_connect(shown_, "web-process-terminated", G_CALLBACK(&BackgroundNavigation::onTerminated), this);
}

void BackgroundNavigation::unwatch() {
    if (!shown_) return;
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(shown_), this);
    g_signal_handlers_disconnect_by_data(shown_, this);
    shown_ = nullptr;
    reported_.clear();
}

void BackgroundNavigation::onReported(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* self = static_cast<BackgroundNavigation*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    CharPtr destination(jsc_value_to_string(value));
    self->reported_ = destination.get();
}

gboolean BackgroundNavigation::onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                              WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<BackgroundNavigation*>(data);
    const char* shownUri = webkit_web_view_get_uri(view);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !shownUri || !isAssetOrigin(shownUri)) return FALSE;
    WebKitURIRequest* request = webkit_navigation_action_get_request(
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
    const char* target = webkit_uri_request_get_uri(request);
    // Not reported by the top document: a frame's, or one it cannot tell.
    if (!target || self->reported_.empty() || self->reported_ != target) return FALSE;
    self->reported_.clear();
    if (isAssetOrigin(target)) return FALSE;
    webkit_policy_decision_ignore(decision);
    self->start(GObjectPtr<WebKitURIRequest>(WEBKIT_URI_REQUEST(g_object_ref(request))));
    return TRUE;
}

void BackgroundNavigation::onShownLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // The shown page's main frame goes elsewhere in place: what waited in the
    // background, or was said and not yet asked for, came from a page that
    // is leaving.
    if (event == WEBKIT_LOAD_STARTED) static_cast<BackgroundNavigation*>(data)->forget();
}

void BackgroundNavigation::onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    // The shown view and the background one share a web process. When it
    // ends, the page that asked is gone; the window brings one back, which
    // asks again if it still wants to go.
    static_cast<BackgroundNavigation*>(data)->forget();
}

void BackgroundNavigation::forget() {
    cancel();
    reported_.clear();
}

void BackgroundNavigation::start(GObjectPtr<WebKitURIRequest> request) {
    cancel();
    request_ = std::move(request);
    retryPause_ = kFirstRetryPause;
    if (hold_) loadAfter(std::exchange(hold_, 0));
    else load();
}

void BackgroundNavigation::load() {
    pending_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(makeView_(shown_))));
    g_signal_connect(pending_.get(), "load-changed", G_CALLBACK(&BackgroundNavigation::onLoadChanged), this);
    g_signal_connect(pending_.get(), "load-failed", G_CALLBACK(&BackgroundNavigation::onLoadFailed), this);
    g_signal_connect(pending_.get(), "web-process-terminated", G_CALLBACK(&BackgroundNavigation::onTerminated),
                     this);
    webkit_web_view_load_request(pending_.get(), request_.get());
}

void BackgroundNavigation::loadAfter(guint pause) {
    retryTimer_ = g_timeout_add(pause, [](gpointer data) -> gboolean {
        auto* self = static_cast<BackgroundNavigation*>(data);
        self->retryTimer_ = 0;
        self->load();
        return G_SOURCE_REMOVE;
    }, this);
}

void BackgroundNavigation::cancel() {
    if (retryTimer_) g_source_remove(std::exchange(retryTimer_, 0));
    request_.reset();
    if (pending_) dropPending();
}

void BackgroundNavigation::dropPending() {
    // Disconnected first: its stop is no failure to act on.
    g_signal_handlers_disconnect_by_data(pending_.get(), this);
    webkit_web_view_stop_loading(pending_.get());
    detachBridge(pending_.get());
    releaseLater(std::move(pending_));
}

void BackgroundNavigation::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<BackgroundNavigation*>(data)->commit();
}

gboolean BackgroundNavigation::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
    // The shown page stays, with whatever it offers on its own; no error page.
    auto* self = static_cast<BackgroundNavigation*>(data);
    self->dropPending();
    if (!isNetworkFailure(error)) {
        self->request_.reset();
        return TRUE;
    }
    self->loadAfter(self->retryPause_);
    self->retryPause_ = std::min(self->retryPause_ * 2, kLongestRetryPause);
    return TRUE;
}

void BackgroundNavigation::commit() {
    GObjectPtr<WebKitWebView> fresh = std::move(pending_);
    request_.reset();
    g_signal_handlers_disconnect_by_data(fresh.get(), this);
    unwatch();
    swapIn_(fresh.get());
}

}  // namespace trellis

#include "gtk/background_navigation.h"

#include <algorithm>
#include <memory>

#include "core/transport_script.h"
#include "gtk/bridge_gtk.h"
#include "shell/asset_origin.h"

namespace trellis {
namespace {

constexpr guint kFirstRetryPause = 1000;
constexpr guint kLongestRetryPause = 8000;

// Counted in a world of the shell's own, where no page script can stand in
// for the frame list.
constexpr const char* kCountFrames = "window.frames.length";

// Drops the last reference once the current signal emission is over.
void releaseLater(GObjectPtr<WebKitWebView> view) {
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, view.release(),
                    g_object_unref);
}

}  // namespace

// A navigation of the shown page whose policy waits for the frame count.
struct BackgroundNavigation::Decision {
    BackgroundNavigation* owner;
    GObjectPtr<GCancellable> cancellable;
    GObjectPtr<WebKitPolicyDecision> policy;
    GObjectPtr<WebKitURIRequest> request;
};

BackgroundNavigation::BackgroundNavigation(std::function<WebKitWebView*(WebKitWebView*)> makeView,
                                           std::function<void(WebKitWebView*)> swapIn)
    : makeView_(std::move(makeView)), swapIn_(std::move(swapIn)), deciding_(g_cancellable_new()) {}

BackgroundNavigation::~BackgroundNavigation() {
    g_cancellable_cancel(deciding_.get());
    cancel();
    if (shown_) g_signal_handlers_disconnect_by_data(shown_, this);
}

void BackgroundNavigation::watch(WebKitWebView* shown) {
    if (shown_) g_signal_handlers_disconnect_by_data(shown_, this);
    g_cancellable_cancel(deciding_.get());
    deciding_.reset(g_cancellable_new());
    undecided_ = 0;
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
    // A navigation within the asset origin stays in place, whichever frame it
    // is in; the frame only matters when the navigation replaces a background
    // one, under way or still being decided. Not asking otherwise spares the
    // first load of a window a round trip through a web process that has run
    // no script yet (tens of milliseconds).
    const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (target && isAssetOrigin(target) && !self->request_ && self->undecided_ == 0) return FALSE;
    // The engine does not say which frame navigates. A page without frames
    // has only its main frame; in one with frames a navigation is left in
    // place, where it is right for a frame and only slower for the page.
    auto pending = std::make_unique<Decision>(
        Decision{self, GObjectPtr<GCancellable>(G_CANCELLABLE(g_object_ref(self->deciding_.get()))),
                 GObjectPtr<WebKitPolicyDecision>(WEBKIT_POLICY_DECISION(g_object_ref(decision))),
                 GObjectPtr<WebKitURIRequest>(
                     WEBKIT_URI_REQUEST(g_object_ref(webkit_navigation_action_get_request(action))))});
    GCancellable* cancellable = pending->cancellable.get();
    ++self->undecided_;
    webkit_web_view_evaluate_javascript(view, kCountFrames, -1, std::string(kShellWorldName).c_str(), nullptr,
                                        cancellable, &BackgroundNavigation::onFramesCounted,
                                        giveUserData(std::move(pending)));
    return TRUE;
}

void BackgroundNavigation::onFramesCounted(GObject* view, GAsyncResult* result, gpointer data) {
    auto decision = takeUserData<Decision>(data);
    GError* raw = nullptr;
    GObjectPtr<JSCValue> count(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &raw));
    ErrorPtr error(raw);
    if (g_cancellable_is_cancelled(decision->cancellable.get())) {
        // The view is no longer the one shown: its navigations are its own.
        webkit_policy_decision_use(decision->policy.get());
        return;
    }
    const bool noFrames = count && jsc_value_is_number(count.get()) && jsc_value_to_int32(count.get()) == 0;
    --decision->owner->undecided_;
    decision->owner->decide(*decision, noFrames);
}

void BackgroundNavigation::decide(Decision& decision, bool mainFrame) {
    const char* target = webkit_uri_request_get_uri(decision.request.get());
    if (!mainFrame || !target) {
        webkit_policy_decision_use(decision.policy.get());
        return;
    }
    cancel();
    if (isAssetOrigin(target)) {
        webkit_policy_decision_use(decision.policy.get());
        return;
    }
    webkit_policy_decision_ignore(decision.policy.get());
    start(std::move(decision.request));
}

void BackgroundNavigation::start(GObjectPtr<WebKitURIRequest> request) {
    request_ = std::move(request);
    retryPause_ = kFirstRetryPause;
    load();
}

void BackgroundNavigation::load() {
    pending_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(makeView_(shown_))));
    g_signal_connect(pending_.get(), "load-changed", G_CALLBACK(&BackgroundNavigation::onLoadChanged), this);
    g_signal_connect(pending_.get(), "load-failed", G_CALLBACK(&BackgroundNavigation::onLoadFailed), this);
    webkit_web_view_load_request(pending_.get(), request_.get());
}

void BackgroundNavigation::retryLater() {
    retryTimer_ = g_timeout_add(retryPause_, [](gpointer data) -> gboolean {
        auto* self = static_cast<BackgroundNavigation*>(data);
        self->retryTimer_ = 0;
        self->load();
        return G_SOURCE_REMOVE;
    }, this);
    retryPause_ = std::min(retryPause_ * 2, kLongestRetryPause);
}

void BackgroundNavigation::cancel() {
    if (retryTimer_) g_source_remove(std::exchange(retryTimer_, 0));
    request_.reset();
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
    // The load is tried again while the page waits.
    auto* self = static_cast<BackgroundNavigation*>(data);
    g_signal_handlers_disconnect_by_data(self->pending_.get(), self);
    detachBridge(self->pending_.get());
    releaseLater(std::move(self->pending_));
    self->retryLater();
    return TRUE;
}

void BackgroundNavigation::commit() {
    GObjectPtr<WebKitWebView> fresh = std::move(pending_);
    request_.reset();
    g_signal_handlers_disconnect_by_data(fresh.get(), this);
    g_signal_handlers_disconnect_by_data(shown_, this);
    shown_ = nullptr;
    swapIn_(fresh.get());
    watch(fresh.get());
}

}  // namespace trellis

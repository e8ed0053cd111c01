#pragma once
// Leaving the start page without freezing it.
//
// While a main-frame navigation is provisional, WebKitGTK stops painting the
// old page's DOM changes and drops its subresource requests, so a start page
// waiting for a slow remote origin could never show anything new. A
// main-frame navigation that a page of the asset origin starts towards another
// origin therefore loads in a fresh web view of the same window (in the shown
// view's web process, so no second process is launched or kept); the shown page
// stays live until that load commits, then the fresh view takes its place and
// the old one is destroyed (history never leads back). A new navigation from
// the shown page replaces a pending one. A load that fails is tried again
// quietly, after a pause that grows from one to eight seconds, for as long as
// the shown page waits, so that the workspace appears once the network is
// back. Remote pages navigate in place as usual.
#include <webkit2/webkit2.h>

#include <functional>

#include "core/gobject_ptr.h"

namespace trellis {

class BackgroundNavigation {
public:
    // makeView: a new view of the window that may replace the shown one given
    // (same web context and settings, a user content manager of its own), as
    // a floating reference.
    // swapIn: puts the view in the window in place of the shown one.
    BackgroundNavigation(std::function<WebKitWebView*(WebKitWebView*)> makeView,
                         std::function<void(WebKitWebView*)> swapIn);
    ~BackgroundNavigation();
    BackgroundNavigation(const BackgroundNavigation&) = delete;
    BackgroundNavigation& operator=(const BackgroundNavigation&) = delete;

    // The view the window shows now.
    void watch(WebKitWebView* shown);

private:
    struct Decision;
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static void onFramesCounted(GObject* view, GAsyncResult* result, gpointer decision);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self);

    void decide(Decision& decision, bool mainFrame);
    void start(GObjectPtr<WebKitURIRequest> request);
    void load();
    void retryLater();
    void cancel();
    void commit();

    std::function<WebKitWebView*(WebKitWebView*)> makeView_;
    std::function<void(WebKitWebView*)> swapIn_;
    WebKitWebView* shown_ = nullptr;
    GObjectPtr<GCancellable> deciding_;  // decisions of the shown view still waiting for its frame count
    unsigned undecided_ = 0;             // how many there are
    GObjectPtr<WebKitURIRequest> request_;  // the navigation under way in the background, if any
    GObjectPtr<WebKitWebView> pending_;     // the view loading it, while it loads
    guint retryTimer_ = 0;
    guint retryPause_ = 0;  // milliseconds before the next attempt
};

}  // namespace trellis

#pragma once
// Leaving the start page without freezing it.
//
// While a main-frame navigation is provisional, WebKitGTK stops painting the
// old page's DOM changes and drops its subresource requests, so a start page
// waiting for a slow remote origin could never show anything new. A
// navigation of the start page's own top document towards another origin
// therefore loads in a fresh web view of the same window (in the shown view's
// web process, so no second process is launched or kept); the shown page stays
// live until that load commits, then the fresh view takes its place and the old
// one is destroyed (history never leads back). A new navigation from the shown
// page replaces a pending one. A load that fails on the network is tried again
// quietly, after a pause that grows from one to eight seconds, for as long as
// the shown page waits, so that the workspace appears once the network is
// back; one that the engine ends itself (a download, a stop) is not.
//
// The engine's policy decision does not say which frame navigates, so the top
// document reports its own navigations from a script world of the shell's,
// before the decision is asked for; a navigation it did not report (a frame's,
// or one it cannot see) stays in place, as do all navigations of remote pages.
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <string>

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

    // A view the window shows, before it loads its start page. The first
    // navigation that goes to the background waits `hold` before it starts.
    // Once a fresh view has taken the shown one's place, nothing is watched.
    void watch(WebKitWebView* shown, std::chrono::milliseconds hold = {});

private:
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static void onReported(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
    static void onShownLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self);
    static void onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

    void unwatch();
    void start(GObjectPtr<WebKitURIRequest> request);
    void load();
    void loadAfter(guint pause);
    void cancel();
    void forget();  // cancel, and drop what the shown page said it is going to do
    void dropPending();
    void commit();

    std::function<WebKitWebView*(WebKitWebView*)> makeView_;
    std::function<void(WebKitWebView*)> swapIn_;
    WebKitWebView* shown_ = nullptr;
    std::string reported_;  // where the shown top document said it is going, until the engine asks
    guint hold_ = 0;        // milliseconds before the first background load
    GObjectPtr<WebKitURIRequest> request_;  // the navigation under way in the background, if any
    GObjectPtr<WebKitWebView> pending_;     // the view loading it, while it loads
    guint retryTimer_ = 0;
    guint retryPause_ = 0;  // milliseconds before the next attempt
};

}  // namespace trellis

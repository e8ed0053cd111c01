#pragma once
// Leaving the start page without freezing it.
//
// While a main-frame navigation is provisional, WebKitGTK stops painting the
// old page's DOM changes and drops its subresource requests, so a start page
// waiting for a slow remote origin could never show anything new. A
// main-frame navigation that a page of the asset origin starts towards another
// origin therefore loads in a fresh web view of the same window; the shown page
// stays live until that load commits, then the fresh view takes its place and
// the old one is destroyed (history never leads back). A new navigation from
// the shown page cancels a pending one; a failed load just ends it. Remote
// pages navigate in place as usual.
#include <webkit2/webkit2.h>

#include <functional>

#include "core/gobject_ptr.h"

namespace trellis {

class BackgroundNavigation {
public:
    // makeView: a new view of the window (same web context, user content
    // manager and settings), as a floating reference.
    // swapIn: puts the view in the window in place of the shown one.
    BackgroundNavigation(std::function<WebKitWebView*()> makeView, std::function<void(WebKitWebView*)> swapIn);
    ~BackgroundNavigation();
    BackgroundNavigation(const BackgroundNavigation&) = delete;
    BackgroundNavigation& operator=(const BackgroundNavigation&) = delete;

    // The view the window shows now.
    void watch(WebKitWebView* shown);

private:
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self);

    void start(WebKitURIRequest* request);
    void cancel();
    void commit();

    std::function<WebKitWebView*()> makeView_;
    std::function<void(WebKitWebView*)> swapIn_;
    WebKitWebView* shown_ = nullptr;
    GObjectPtr<WebKitWebView> pending_;
};

}  // namespace trellis

/*
 * Hooks a web view's permission and new-window signals to the handlers here, so the back end
 * answers them instead of the engine's defaults.
 */
#include "gtk/web_content_requests.h"

namespace trellis {
namespace {

gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request))
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    // Returning TRUE marks the request as handled, so no other handler or default decides it.
    return TRUE;
}

// Returning no widget means no new web view is made for the page's request.
GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

void decideWebContentRequests(WebKitWebView* webView) {
    g_signal_connect(webView, "permission-request", G_CALLBACK(onPermissionRequest), nullptr);
    g_signal_connect(webView, "create", G_CALLBACK(onCreate), nullptr);
}

}  // namespace trellis

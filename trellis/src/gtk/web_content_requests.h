#pragma once
// What a page asks of the desktop through the engine itself, decided by the
// back end instead of being left to the engine's defaults.
#include <webkit2/webkit2.h>

namespace trellis {

// Permission requests of the web view's pages: pointer lock (asked for from a
// click, given up with Escape) is allowed, as the engine allows it; every
// other (location, camera and microphone, notifications, clipboard, storage
// access, media keys...) is denied. New windows that pages ask for
// (window.open, links to a new window): none is opened.
void decideWebContentRequests(WebKitWebView* webView);

}  // namespace trellis

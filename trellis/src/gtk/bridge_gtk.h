#pragma once
// Carries page calls of a web view to the message bridge and the replies back.
#include <webkit2/webkit2.h>

#include "shell/shell_bridge.h"
#include "trellis/platform.h"

namespace trellis {

// Adds the page scripts to every top-level document of the web view (not to
// frames) and answers its messages as calls from the window. Call before the
// web view loads anything; every web view a window shows needs it, each with a
// user content manager of its own: the manager's message signal does not say
// which web view sent a message. The bridge, the desktop and the window
// outlive the web view's bridge (see detachBridge).
void installBridge(WebKitWebView* webView, PlatformWindow& window, ShellBridge& bridge, Platform& platform);

// The asset scheme served uri to the web view: when it is the main resource
// of the load under way, the document may count as the asset origin's.
void noteServedDocument(WebKitWebView* webView, const char* uri);

// Stops answering the web view's messages and closes the document it shows,
// with whatever that made: for a view whose window is going away, that
// another replaced in its window, or that is dropped.
void detachBridge(WebKitWebView* webView);

}  // namespace trellis

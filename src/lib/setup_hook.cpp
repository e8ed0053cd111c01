/*
 * Shows and focuses the window labelled manifest::kMainWindowLabel; a missing window or a failed
 * request still yields success.
 */
#include "lib/setup_hook.h"

#include "manifest/app_manifest.h"

namespace quorvane {

trellis::Result<void> setupHook(trellis::App& app) {
    trellis::Window* window = app.webviewWindow(manifest::kMainWindowLabel);
    if (!window) return trellis::success();
    (void)window->show();
    (void)window->setFocus();
    return trellis::success();
}

}  // namespace quorvane

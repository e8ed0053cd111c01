/*
 * Watches the "web-process-terminated" signal of the one view a window shows. Once that signal is
 * over, it either reloads the page or asks the owner for a start page, choosing by the step
 * CrashPolicy returns. An idle source pending at destruction is removed.
 */
#include "gtk/crash_recovery.h"

#include <cstdio>
#include <utility>

namespace trellis {

CrashRecovery::CrashRecovery(std::string windowLabel, std::function<void(std::chrono::milliseconds)> showStartPage)
    : windowLabel_(std::move(windowLabel)), showStartPage_(std::move(showStartPage)) {}

CrashRecovery::~CrashRecovery() {
    // Removes the pending idle source so it never runs on a freed object.
    if (recovery_) g_source_remove(recovery_);
    unwatch();
}

void CrashRecovery::watch(WebKitWebView* shown) {
    // Only one view is watched at a time, so the previous view's handlers go first.
    unwatch();
    shown_ = shown;
    g_signal_connect(shown_, "web-process-terminated", G_CALLBACK(&CrashRecovery::onTerminated), this);
}

void CrashRecovery::unwatch() {
    if (shown_) g_signal_handlers_disconnect_by_data(shown_, this);
    shown_ = nullptr;
}

void CrashRecovery::onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<CrashRecovery*>(data);
    // An end the shell asked for is not a crash and gets no recovery.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    self->next_ = self->policy_.crashed(CrashPolicy::Clock::now());
    std::fprintf(stderr, "trellis: the web process of window \"%s\" %s; %s\n", self->windowLabel_.c_str(),
                 reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "went over its memory limit",
                 self->next_.startPage ? "showing the start page" : "loading the page again");
    // Acted on once the engine is done telling: the view may be replaced.
    if (!self->recovery_)
        self->recovery_ = g_idle_add([](gpointer data) -> gboolean {
            auto* self = static_cast<CrashRecovery*>(data);
            // The id is cleared before recover() runs, so an end during recovery can schedule
            // another pass.
            self->recovery_ = 0;
            self->recover();
            return G_SOURCE_REMOVE;
        }, self);
}

void CrashRecovery::recover() {
    // Also falls back to the start page when no view is watched or the view has no URI to reload.
    if (next_.startPage || !shown_ || !webkit_web_view_get_uri(shown_)) showStartPage_(next_.hold);
    else webkit_web_view_reload(shown_);
}

}  // namespace trellis

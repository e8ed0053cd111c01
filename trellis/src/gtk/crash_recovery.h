#pragma once
// Keeps a window alive when the web process of the view it shows ends on its
// own (a crash, or the engine ending it for memory; not when the shell ends
// it): the page is loaded again, or the start page is shown, as CrashPolicy
// says, with one line on standard error each time.
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <string>

#include "core/crash_policy.h"

namespace trellis {

class CrashRecovery {
public:
    // showStartPage: puts a new view on the start page in place of the shown
    // one; the start page waits `hold` before it goes on.
    CrashRecovery(std::string windowLabel, std::function<void(std::chrono::milliseconds hold)> showStartPage);
    ~CrashRecovery();
    CrashRecovery(const CrashRecovery&) = delete;
    CrashRecovery& operator=(const CrashRecovery&) = delete;

    // The view the window shows now.
    void watch(WebKitWebView* shown);

private:
    static void onTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
    void recover();
    void unwatch();

    std::string windowLabel_;
    std::function<void(std::chrono::milliseconds)> showStartPage_;
    CrashPolicy policy_;
    CrashPolicy::Step next_;
    WebKitWebView* shown_ = nullptr;
    guint recovery_ = 0;  // the idle source that acts on the last end, once its signal is over
};

}  // namespace trellis

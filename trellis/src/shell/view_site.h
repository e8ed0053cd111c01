#pragma once
// What the calls of one web view bring their modules, for the document the
// view shows. Every document that commits in the view is a document of its
// own, with no resources to begin with; the one it replaces is closed with
// whatever it made, as is the last one when the view goes.
#include "shell/shell_bridge.h"
#include "trellis/call_site.h"

namespace trellis {

class ViewSite {
public:
    // The shell bridge, the desktop and the window outlive the site.
    ViewSite(ShellBridge& shell, Platform& platform, PlatformWindow& window)
        : shell_(shell), site_(platform, window, resources_, shell.openDocument()) {}
    ~ViewSite();
    ViewSite(const ViewSite&) = delete;
    ViewSite& operator=(const ViewSite&) = delete;

    // Another document committed in the view.
    void committed();
    CallSite& callSite() { return site_; }

private:
    ShellBridge& shell_;
    ResourceTable resources_;  // of the document shown
    CallSite site_;
};

}  // namespace trellis

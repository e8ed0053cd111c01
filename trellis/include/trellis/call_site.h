#pragma once
// What a page call brings a module: the desktop, the calling page's window,
// and the objects pages hold by id.
#include "trellis/platform.h"
#include "trellis/resource_table.h"

namespace trellis {

class CallSite {
public:
    CallSite(Platform& platform, PlatformWindow& window, ResourceTable& resources)
        : platform(platform), window(window), resources(resources) {}
    Platform& platform;
    PlatformWindow& window;    // the calling web view's window; valid while the command starts
    ResourceTable& resources;  // objects pages hold by id
};

}  // namespace trellis

#pragma once
// Where a page call comes from, and what the shell offers the command.
#include "modules/resource_table.h"
#include "platform.h"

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

#pragma once
// Where a page call comes from, and the desktop it may act on.
#include "platform.h"

namespace trellis {

class CallSite {
public:
    CallSite(Platform& platform, PlatformWindow& window) : platform(platform), window(window) {}
    Platform& platform;
    PlatformWindow& window;  // the calling web view's window
};

}  // namespace trellis

#pragma once
// The running shell as the program's setup hook sees it.
#include <string>
#include <string_view>

#include "trellis/result.h"

namespace trellis {

class Window {
public:
    virtual ~Window() = default;
    virtual const std::string& label() const = 0;
    // Makes the window visible; nothing for a visible one.
    virtual Result<void> show() = 0;
    // Foreground and keyboard focus, only when visible, not minimised and not
    // already focused.
    virtual Result<void> setFocus() = 0;
};

class App {
public:
    virtual ~App() = default;
    // The plain web-view window whose web view carries this label (exact,
    // case-sensitive), or null.
    virtual Window* webviewWindow(std::string_view label) = 0;
};

}  // namespace trellis

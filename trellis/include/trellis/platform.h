#pragma once
// What modules need of the desktop, behind one narrow interface that the GTK
// back end implements. No GTK type crosses it.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "trellis/app.h"
#include "trellis/config.h"
#include "trellis/context.h"
#include "trellis/result.h"

namespace trellis {

struct PixelSize {
    int width = 0;
    int height = 0;
};
struct PixelPosition {
    int x = 0;
    int y = 0;
};

struct MonitorInfo {
    std::optional<std::string> name;
    PixelPosition position;
    PixelSize size;
    PixelPosition workPosition;
    PixelSize workSize;
    double scaleFactor = 1;
};

enum class WindowFlag {
    Fullscreen, Minimized, Maximized, Focused, Decorated, Resizable, Maximizable, Minimizable, Closable, Visible,
    Enabled, AlwaysOnTop
};

// A window with its web view (one web view a window, carrying the window's
// label), as modules see it: the setup hook's window and what pages may ask of it.
class PlatformWindow : public Window {
public:
    virtual PixelPosition innerPosition() const = 0;
    virtual PixelPosition outerPosition() const = 0;
    virtual PixelSize innerSize() const = 0;
    virtual PixelSize outerSize() const = 0;
    virtual double scaleFactor() const = 0;
    virtual bool flag(WindowFlag flag) const = 0;
    virtual std::string title() const = 0;
    virtual std::string theme() const = 0;  // "light" or "dark"
    virtual std::optional<MonitorInfo> currentMonitor() const = 0;
    virtual void toggleMaximize() = 0;
    virtual PixelPosition webviewPosition() const = 0;
    virtual PixelSize webviewSize() const = 0;
    // Runs script in the web view's top-level page (event delivery).
    virtual void runScript(const std::string& script) = 0;
};

struct MessageRequest {
    std::string title;
    std::string text;
    std::string kind;                  // "info", "warning" or "error"
    std::vector<std::string> buttons;  // labels, in order; the first is the default
};

struct FileRequest {
    bool save = false;
    bool multiple = false;
    bool directory = false;
    std::string title;
    std::optional<std::string> defaultPath;
    std::vector<std::pair<std::string, std::vector<std::string>>> filters;  // name, extensions
};

struct MenuEntry {
    std::string id;
    std::string text;
    bool enabled = true;
    std::optional<bool> checked;  // a check item when present
    std::optional<std::string> accelerator;
    bool separator = false;
};

struct NotificationRequest {
    std::string title;
    std::optional<std::string> body;
    std::optional<std::string> icon;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual const AppContext& context() const = 0;
    // The open windows; the pointers stay valid while their windows are open.
    virtual std::vector<PlatformWindow*> windows() = 0;
    virtual std::vector<MonitorInfo> monitors() const = 0;
    virtual std::optional<MonitorInfo> primaryMonitor() const = 0;
    virtual std::optional<MonitorInfo> monitorAt(PixelPosition point) const = 0;
    virtual PixelPosition cursorPosition() const = 0;

    // Hands an address to the desktop's default handler.
    virtual void openAddress(const std::string& address, std::function<void(Result<void>)> done) = 0;
    // Answers the label of the chosen button, or nothing when dismissed.
    virtual void showMessage(PlatformWindow& parent, MessageRequest request,
                             std::function<void(std::optional<std::string>)> done) = 0;
    // Answers the chosen paths; empty when cancelled.
    virtual void chooseFiles(PlatformWindow& parent, FileRequest request,
                             std::function<void(std::vector<std::string>)> done) = 0;
    // Pops a menu up at the pointer; answers the id of the activated entry,
    // or nothing when the menu closes without one.
    virtual void popupMenu(PlatformWindow& parent, std::vector<MenuEntry> entries,
                           std::function<void(std::optional<std::string>)> done) = 0;
    // Shows a desktop notification under the application identifier; answers
    // the desktop's id for it.
    virtual Result<std::uint32_t> notify(const NotificationRequest& request) = 0;
    virtual void closeNotification(std::uint32_t id) = 0;
    // Decodes an image file's bytes (any format the desktop's image library reads).
    virtual Result<RgbaImage> decodeImage(std::span<const std::uint8_t> bytes) const = 0;
};

}  // namespace trellis

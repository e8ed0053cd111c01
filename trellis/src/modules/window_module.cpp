/*
 * Defines the "window" and "webview" command modules. Most window commands go through query(),
 * which resolves the target window from an optional "label" argument through targetWindow, falling
 * back to the calling window, and then applies a read function. One of these,
 * internal_toggle_maximize, changes state instead of reading it. Monitor, cursor and window-list
 * commands skip the window lookup and ask the platform directly. The window module also installs a
 * page script that turns presses on drag regions into start_dragging and internal_toggle_maximize
 * calls.
 */
#include <array>
#include <utility>

#include "trellis/call_site.h"
#include "modules/args.h"
#include "modules/core_modules.h"
#include "modules/window_json.h"

namespace trellis {
namespace {

// A press of the left button on an element marked as a drag region: a double
// press toggles maximisation, a single press starts moving the window.
constexpr std::string_view kDragRegionScript = R"JS((function () {
  'use strict';
  const invoke = window.__TRELLIS__.invoke;
  document.addEventListener('mousedown', function (event) {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    if (!event.target.hasAttribute('data-trellis-drag-region')) return;
    event.preventDefault();
    if (event.detail === 2) invoke('plugin:window|internal_toggle_maximize').catch(function () {});
    else if (event.detail === 1) invoke('plugin:window|start_dragging').catch(function () {});
  });
})();
)JS";

// The constructor registers one flag query per pair, so a new is_* command needs only a new entry
// here.
constexpr std::array<std::pair<const char*, WindowFlag>, 12> kFlagCommands = {{
    {"is_fullscreen", WindowFlag::Fullscreen},
    {"is_minimized", WindowFlag::Minimized},
    {"is_maximized", WindowFlag::Maximized},
    {"is_focused", WindowFlag::Focused},
    {"is_decorated", WindowFlag::Decorated},
    {"is_resizable", WindowFlag::Resizable},
    {"is_maximizable", WindowFlag::Maximizable},
    {"is_minimizable", WindowFlag::Minimizable},
    {"is_closable", WindowFlag::Closable},
    {"is_visible", WindowFlag::Visible},
    {"is_enabled", WindowFlag::Enabled},
    {"is_always_on_top", WindowFlag::AlwaysOnTop},
}};

// The window named by the "label" argument, or the calling one.
Result<PlatformWindow*> targetWindow(const Invocation& call) {
    // An error reading the optional label makes targetWindow return that error. When no label is
    // given, the caller's own window is the target.
    auto label = TRELLIS_TRY(optionalArg<std::string>(call.args, "label"));
    if (!label) return &call.site.window;
    // Label lookup scans the platform's windows in order and returns the first match, so duplicate
    // labels resolve to the earliest one listed.
    for (PlatformWindow* window : call.site.platform.windows())
        if (window->label() == *label) return window;
    return Error{"window not found: " + *label};
}

using WindowQuery = std::function<nlohmann::json(PlatformWindow&)>;

// activity_name and scene_identifier belong to other systems: no handler.
class WindowModule final : public CommandModule {
public:
    WindowModule() : CommandModule("window", kDragRegionScript) {
        query("scale_factor", [](PlatformWindow& w) { return nlohmann::json(w.scaleFactor()); });
        query("inner_position", [](PlatformWindow& w) { return toJson(w.innerPosition()); });
        query("outer_position", [](PlatformWindow& w) { return toJson(w.outerPosition()); });
        query("inner_size", [](PlatformWindow& w) { return toJson(w.innerSize()); });
        query("outer_size", [](PlatformWindow& w) { return toJson(w.outerSize()); });
        query("title", [](PlatformWindow& w) { return nlohmann::json(w.title()); });
        query("theme", [](PlatformWindow& w) { return nlohmann::json(w.theme()); });
        query("current_monitor", [](PlatformWindow& w) { return toJson(w.currentMonitor()); });
        // Only resizable windows are toggled; a non-resizable one is left as it is. Either way the
        // reply is null.
        query("internal_toggle_maximize", [](PlatformWindow& w) {
            if (w.flag(WindowFlag::Resizable)) w.toggleMaximize();
            return nlohmann::json(nullptr);
        });
        // The lambda captures flag by value, so each registered command keeps its own flag after
        // the loop moves on.
        for (const auto& [command, flag] : kFlagCommands)
            query(command, [flag](PlatformWindow& w) { return nlohmann::json(w.flag(flag)); });

        onSync("get_all_windows", [](const Invocation& call) -> Result<nlohmann::json> {
            nlohmann::json labels = nlohmann::json::array();
            // Gives labels only, in the platform's order. With no windows the reply is an empty
            // JSON array, not null.
            for (PlatformWindow* window : call.site.platform.windows()) labels.push_back(window->label());
            return labels;
        });
        onSync("primary_monitor", [](const Invocation& call) -> Result<nlohmann::json> {
            return toJson(call.site.platform.primaryMonitor());
        });
        onSync("available_monitors", [](const Invocation& call) -> Result<nlohmann::json> {
            nlohmann::json monitors = nlohmann::json::array();
            for (const auto& monitor : call.site.platform.monitors()) monitors.push_back(toJson(monitor));
            return monitors;
        });
        onSync("monitor_from_point", [](const Invocation& call) -> Result<nlohmann::json> {
            auto x = TRELLIS_TRY(arg<double>(call.args, "x"));
            auto y = TRELLIS_TRY(arg<double>(call.args, "y"));
            // The coordinates arrive as doubles and are truncated toward zero, so x 10.9 and y
            // -3.7 ask for the monitor at (10, -3).
            return toJson(call.site.platform.monitorAt({static_cast<int>(x), static_cast<int>(y)}));
        });
        onSync("cursor_position", [](const Invocation& call) -> Result<nlohmann::json> {
            return toJson(call.site.platform.cursorPosition());
        });
    }

private:
    // Wraps a read function as a synchronous command that first resolves the target window. A
    // lookup error becomes the command's error, and read never runs.
    void query(std::string command, WindowQuery read) {
        onSync(std::move(command), [read = std::move(read)](const Invocation& call) -> Result<nlohmann::json> {
            auto window = TRELLIS_TRY(targetWindow(call));
            return read(*window);
        });
    }
};

class WebviewModule final : public CommandModule {
public:
    // internal_toggle_devtools has no handler: developer tools stay off.
    WebviewModule() : CommandModule("webview") {
        onSync("get_all_webviews", [](const Invocation& call) -> Result<nlohmann::json> {
            nlohmann::json views = nlohmann::json::array();
            // Each window counts as exactly one web view, so both labels in an entry are the
            // window's own label.
            for (PlatformWindow* window : call.site.platform.windows())
                views.push_back({{"label", window->label()}, {"windowLabel", window->label()}});
            return views;
        });
        onSync("webview_position", [](const Invocation& call) -> Result<nlohmann::json> {
            // As with the window queries, an unknown label yields a "window not found" error.
            auto window = TRELLIS_TRY(targetWindow(call));
            return toJson(window->webviewPosition());
        });
        onSync("webview_size", [](const Invocation& call) -> Result<nlohmann::json> {
            auto window = TRELLIS_TRY(targetWindow(call));
            return toJson(window->webviewSize());
        });
    }
};

}  // namespace

std::unique_ptr<Module> makeWindowModule() { return std::make_unique<WindowModule>(); }
std::unique_ptr<Module> makeWebviewModule() { return std::make_unique<WebviewModule>(); }

}  // namespace trellis

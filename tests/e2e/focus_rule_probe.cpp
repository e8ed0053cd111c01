// Runs the program's setup hook against real GTK windows of the shell on an X
// display with no window manager: a hidden window is shown, then focused; a
// minimised one is neither restored nor focused; a visible one that lost the
// focus gets it back. A second X connection plays the window manager.
// Prints one line per case; exit status 0 when all hold.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/gobject_ptr.h"
#include "gtk/gtk_window.h"
#include "lib/setup_hook.h"

namespace {

// Minimal App for the hook: webviewWindow returns the wrapped window only when the label asked for
// equals that window's label, and null for any other label.
class OneWindowApp final : public trellis::App {
public:
    explicit OneWindowApp(trellis::Window& window) : window_(window) {}
    trellis::Window* webviewWindow(std::string_view label) override {
        return label == window_.label() ? &window_ : nullptr;
    }

private:
    trellis::Window& window_;
};

// Runs the main loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int milliseconds) {
    // Each pass drains pending GTK events without blocking, checks the condition, then sleeps 10
    // ms. The final check after the deadline gives the condition one last chance. A condition that
    // is always false simply pumps events for the whole time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (condition()) return true;
        usleep(10000);
    }
    return condition();
}

struct Probe {
    Display* wm;  // the stand-in window manager's own connection
    WebKitWebContext* webContext;
    const trellis::AppContext& context;

    // Builds a real shell window on about:blank; visible decides whether it is mapped at once.
    std::unique_ptr<trellis::GtkWebviewWindow> makeWindow(bool visible) {
        trellis::WindowDefinition definition;
        definition.visible = visible;
        definition.url = {trellis::WindowUrl::Kind::CustomProtocol, "about:blank"};
        return std::make_unique<trellis::GtkWebviewWindow>(definition, webContext, context, nullptr);
    }

    // The window's X id, or 0 while GTK has not yet realised it.
    static ::Window xid(trellis::GtkWebviewWindow& window) {
        GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.gtkWindow()));
        return gdkWindow ? GDK_WINDOW_XID(gdkWindow) : 0;
    }

    // Asks the X server over the separate connection, so the answer does not rest on GTK's own
    // view of the window; an id of 0 is never viewable.
    bool viewable(::Window id) {
        XWindowAttributes attributes{};
        return id && XGetWindowAttributes(wm, id, &attributes) && attributes.map_state == IsViewable;
    }

    ::Window focus() {
        ::Window focused = 0;
        int revert = 0;
        XGetInputFocus(wm, &focused, &revert);
        return focused;
    }

    // Moves the input focus to the root, away from any test window, as a window manager would.
    // XSync makes the change reach the server before the hook runs.
    void focusRoot() {
        XSetInputFocus(wm, DefaultRootWindow(wm), RevertToPointerRoot, CurrentTime);
        XSync(wm, False);
    }
};

// Prints ok or FAIL and the case name, adding the detail only on failure. It returns ok so that
// main can combine the cases.
bool report(const char* name, bool ok, const std::string& detail) {
    std::printf("%s %s%s%s\n", ok ? "ok" : "FAIL", name, ok ? "" : ": ", ok ? "" : detail.c_str());
    return ok;
}

bool hiddenWindowIsShownThenFocused(Probe& probe) {
    auto window = probe.makeWindow(false);
    // Pumps events for 200 ms, so that a window mapped by mistake would show up as viewable.
    waitFor([] { return false; }, 200);
    if (probe.viewable(Probe::xid(*window))) return report("hidden", false, "the window was visible before the hook");
    OneWindowApp app(*window);
    (void)quorvane::setupHook(app);
    // Within 5 s, both must hold at once: the window is mapped and the X input focus is on it.
    bool ok = waitFor([&] { return probe.viewable(Probe::xid(*window)) && probe.focus() == Probe::xid(*window); }, 5000);
    return report("hidden window shown then focused", ok, "viewable " + std::to_string(probe.viewable(Probe::xid(*window))) +
                                                             ", focus on the window " +
                                                             std::to_string(probe.focus() == Probe::xid(*window)));
}

bool visibleWindowGetsTheFocusBack(Probe& probe) {
    auto window = probe.makeWindow(true);
    if (!waitFor([&] { return probe.viewable(Probe::xid(*window)); }, 5000))
        return report("visible", false, "the window never became viewable");
    // Without this the window might keep the focus it got on mapping, and the case would pass
    // without the hook doing anything.
    probe.focusRoot();
    OneWindowApp app(*window);
    (void)quorvane::setupHook(app);
    bool ok = waitFor([&] { return probe.focus() == Probe::xid(*window); }, 5000);
    return report("visible window without focus is focused", ok, "the focus stayed elsewhere");
}

bool minimisedWindowStaysMinimisedAndUnfocused(Probe& probe) {
    auto window = probe.makeWindow(true);
    const ::Window id = Probe::xid(*window);
    if (!waitFor([&] { return probe.viewable(id); }, 5000))
        return report("minimised", false, "the window never became viewable");
    // Iconify as a window manager does: unmap the client window, focus elsewhere.
    XUnmapWindow(probe.wm, id);
    probe.focusRoot();
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window->gtkWindow()));
    // Reads GTK's own window state, which it updates from the unmap, unlike the X-side checks made
    // through the probe.
    auto iconified = [&] { return (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED) != 0; };
    if (!waitFor(iconified, 5000)) return report("minimised", false, "GTK never saw the window iconified");

    OneWindowApp app(*window);
    (void)quorvane::setupHook(app);
    // Gives any show or focus request from the hook one second to take effect, before checking
    // that none did.
    waitFor([] { return false; }, 1000);
    // Passes only if the window is still unmapped, not focused, and iconified as far as GTK knows.
    bool ok = !probe.viewable(id) && probe.focus() != id && iconified();
    return report("minimised window neither restored nor focused", ok,
                  "viewable " + std::to_string(probe.viewable(id)) + ", focused " +
                      std::to_string(probe.focus() == id) + ", iconified " + std::to_string(iconified()));
}

}  // namespace

int main() {
    // Exit status 2, distinct from a failed case's 1, when no display can be opened.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    // The second X connection plays the window manager and is closed on return.
    std::unique_ptr<Display, decltype(&XCloseDisplay)> wm(XOpenDisplay(nullptr), &XCloseDisplay);
    if (!wm) return 2;
    // An ephemeral web context keeps no data on disk between runs.
    trellis::GObjectPtr<WebKitWebContext> webContext(webkit_web_context_new_ephemeral());
    const trellis::AppContext context;
    Probe probe{wm.get(), webContext.get(), context};
    // Each case runs even when an earlier one fails, because the call stands before && ok; ok
    // holds the combined result.
    bool ok = hiddenWindowIsShownThenFocused(probe);
    ok = visibleWindowGetsTheFocusBack(probe) && ok;
    ok = minimisedWindowStaysMinimisedAndUnfocused(probe) && ok;
    return ok ? 0 : 1;
}

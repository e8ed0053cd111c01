/*
 * Answers geometry and state queries for a GtkWebviewWindow and describes GDK monitors. GTK's
 * logical units are multiplied by the integer scale to give physical pixels. Each method tolerates
 * a destroyed or unrealised window: positions and sizes come back as 0, flags as false and
 * monitors as empty, and scale() falls back to 1.
 */
#include "gtk/gtk_window.h"

namespace trellis {
namespace {

// The monitor's own scale is applied to every rectangle; for example, a 1920×1080 monitor at scale
// 2 is reported as 3840×2160. The name is left unset when there is no model string.
MonitorInfo monitorInfo(GdkMonitor* monitor) {
    MonitorInfo info;
    if (const char* model = gdk_monitor_get_model(monitor)) info.name = model;
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry, work;
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work);
    info.position = {geometry.x * scale, geometry.y * scale};
    info.size = {geometry.width * scale, geometry.height * scale};
    info.workPosition = {work.x * scale, work.y * scale};
    info.workSize = {work.width * scale, work.height * scale};
    info.scaleFactor = scale;
    return info;
}

}  // namespace

std::optional<MonitorInfo> monitorOf(GdkMonitor* monitor) {
    if (!monitor) return std::nullopt;
    return monitorInfo(monitor);
}

// Sizes and positions are physical pixels: GTK's logical ones times the scale.
PixelPosition GtkWebviewWindow::innerPosition() const {
    int x = 0, y = 0;
    // This gives the client area's origin in screen coordinates, not the frame's.
    if (GdkWindow* w = gdkWindow()) gdk_window_get_origin(w, &x, &y);
    return {x * scale(), y * scale()};
}

PixelPosition GtkWebviewWindow::outerPosition() const {
    GdkRectangle frame{};
    // The frame extents include the window decorations, which is why the result differs from
    // innerPosition.
    if (GdkWindow* w = gdkWindow()) gdk_window_get_frame_extents(w, &frame);
    return {frame.x * scale(), frame.y * scale()};
}

PixelSize GtkWebviewWindow::innerSize() const {
    int width = 0, height = 0;
    if (window_) gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    return {width * scale(), height * scale()};
}

PixelSize GtkWebviewWindow::outerSize() const {
    GdkRectangle frame{};
    if (GdkWindow* w = gdkWindow()) gdk_window_get_frame_extents(w, &frame);
    else return innerSize();
    return {frame.width * scale(), frame.height * scale()};
}

double GtkWebviewWindow::scaleFactor() const { return scale(); }

bool GtkWebviewWindow::flag(WindowFlag flag) const {
    if (!window_) return false;
    GtkWindow* window = GTK_WINDOW(window_);
    // With no GdkWindow the state is empty, so every state-based flag reads false.
    const GdkWindowState state = gdkWindow() ? gdk_window_get_state(gdkWindow()) : GdkWindowState{};
    switch (flag) {
        case WindowFlag::Fullscreen: return state & GDK_WINDOW_STATE_FULLSCREEN;
        case WindowFlag::Minimized: return state & GDK_WINDOW_STATE_ICONIFIED;
        case WindowFlag::Maximized: return state & GDK_WINDOW_STATE_MAXIMIZED;
        case WindowFlag::Focused: return gtk_window_is_active(window);
        case WindowFlag::Decorated: return gtk_window_get_decorated(window);
        // GTK ties maximising to resizing and always lets a window minimise.
        case WindowFlag::Resizable:
        case WindowFlag::Maximizable: return gtk_window_get_resizable(window);
        case WindowFlag::Minimizable: return true;
        case WindowFlag::Closable: return gtk_window_get_deletable(window);
        case WindowFlag::Visible: return gtk_widget_get_visible(window_);
        case WindowFlag::Enabled: return gtk_widget_get_sensitive(window_);
        case WindowFlag::AlwaysOnTop: return state & GDK_WINDOW_STATE_ABOVE;
    }
    return false;
}

std::string GtkWebviewWindow::title() const {
    const char* title = window_ ? gtk_window_get_title(GTK_WINDOW(window_)) : nullptr;
    return title ? title : "";
}

std::string GtkWebviewWindow::theme() const {
    gboolean dark = FALSE;
    // A destroyed window falls back to the default settings object, the same one the constructor
    // writes the theme preference to.
    g_object_get(window_ ? gtk_widget_get_settings(window_) : gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark ? "dark" : "light";
}

std::optional<MonitorInfo> GtkWebviewWindow::currentMonitor() const {
    GdkWindow* w = gdkWindow();
    if (!w) return std::nullopt;
    // The answer is whichever monitor GDK finds for the window.
    return monitorOf(gdk_display_get_monitor_at_window(gdk_window_get_display(w), w));
}

void GtkWebviewWindow::toggleMaximize() {
    if (!window_) return;
    // The window's current state decides which way the toggle goes.
    if (flag(WindowFlag::Maximized)) gtk_window_unmaximize(GTK_WINDOW(window_));
    else gtk_window_maximize(GTK_WINDOW(window_));
}

PixelPosition GtkWebviewWindow::webviewPosition() const {
    int x = 0, y = 0;
    // The view's top-left corner is translated into window coordinates.
    if (window_ && webView_) gtk_widget_translate_coordinates(GTK_WIDGET(webView_), window_, 0, 0, &x, &y);
    return {x * scale(), y * scale()};
}

PixelSize GtkWebviewWindow::webviewSize() const {
    // The allocated size is scaled by the window's factor, not the view's.
    if (!webView_) return {};
    return {gtk_widget_get_allocated_width(GTK_WIDGET(webView_)) * scale(),
            gtk_widget_get_allocated_height(GTK_WIDGET(webView_)) * scale()};
}

void GtkWebviewWindow::runScript(const std::string& script) {
    // The script is run fire-and-forget: there is no cancellable, callback or result.
    if (!webView_) return;
    webkit_web_view_evaluate_javascript(webView_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

}  // namespace trellis

/*
 * Implements the same geometry, state and script queries for GtkWindowOps, working on window_ as a
 * GtkWindow and on webView_ as its web view. Logical GTK units become physical pixels by
 * multiplying by the widget's integer scale factor. Apart from the GdkWindow lookups, these
 * methods use window_ and webView_ directly, so both must point to live widgets whenever a method
 * is called. monitorOf turns a GdkMonitor into a MonitorInfo and returns nothing for a null
 * monitor.
 */
#include "gtk/gtk_platform.h"

namespace trellis {
namespace {

// Each rectangle is multiplied by this monitor's scale; for example, a work area of 1920×1040 at
// scale 2 becomes 3840×2080.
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
PixelPosition GtkWindowOps::innerPosition() const {
    int x = 0, y = 0;
    // The origin stays (0, 0) until the window has a GdkWindow.
    if (GdkWindow* w = gdkWindow()) gdk_window_get_origin(w, &x, &y);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    return {x * scale, y * scale};
}

PixelPosition GtkWindowOps::outerPosition() const {
    GdkRectangle frame{};
    // The frame extents include decorations, so this is the outer corner.
    if (GdkWindow* w = gdkWindow()) gdk_window_get_frame_extents(w, &frame);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    return {frame.x * scale, frame.y * scale};
}

PixelSize GtkWindowOps::innerSize() const {
    int width = 0, height = 0;
    gtk_window_get_size(window_, &width, &height);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    return {width * scale, height * scale};
}

PixelSize GtkWindowOps::outerSize() const {
    GdkRectangle frame{};
    if (GdkWindow* w = gdkWindow()) gdk_window_get_frame_extents(w, &frame);
    else return innerSize();
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    return {frame.width * scale, frame.height * scale};
}

double GtkWindowOps::scaleFactor() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }

bool GtkWindowOps::flag(WindowFlag flag) const {
    // An unrealised window has an empty state, so fullscreen, minimised, maximised and
    // always-on-top all read false.
    const GdkWindowState state = gdkWindow() ? gdk_window_get_state(gdkWindow()) : GdkWindowState{};
    switch (flag) {
        case WindowFlag::Fullscreen: return state & GDK_WINDOW_STATE_FULLSCREEN;
        case WindowFlag::Minimized: return state & GDK_WINDOW_STATE_ICONIFIED;
        case WindowFlag::Maximized: return state & GDK_WINDOW_STATE_MAXIMIZED;
        case WindowFlag::Focused: return gtk_window_is_active(window_);
        case WindowFlag::Decorated: return gtk_window_get_decorated(window_);
        // GTK ties maximising to resizing and always lets a window minimise.
        case WindowFlag::Resizable:
        case WindowFlag::Maximizable: return gtk_window_get_resizable(window_);
        case WindowFlag::Minimizable: return true;
        case WindowFlag::Closable: return gtk_window_get_deletable(window_);
        case WindowFlag::Visible: return gtk_widget_get_visible(GTK_WIDGET(window_));
        case WindowFlag::Enabled: return gtk_widget_get_sensitive(GTK_WIDGET(window_));
        case WindowFlag::AlwaysOnTop: return state & GDK_WINDOW_STATE_ABOVE;
    }
    return false;
}

std::string GtkWindowOps::title() const {
    const char* title = gtk_window_get_title(window_);
    return title ? title : "";
}

std::string GtkWindowOps::theme() const {
    gboolean dark = FALSE;
    // The preference is read from the settings object tied to this widget's screen.
    g_object_get(gtk_widget_get_settings(GTK_WIDGET(window_)), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark ? "dark" : "light";
}

std::optional<MonitorInfo> GtkWindowOps::currentMonitor() const {
    GdkWindow* w = gdkWindow();
    if (!w) return std::nullopt;
    return monitorOf(gdk_display_get_monitor_at_window(gdk_window_get_display(w), w));
}

void GtkWindowOps::toggleMaximize() {
    // The maximised state read from the GdkWindow chooses between unmaximising and maximising.
    if (flag(WindowFlag::Maximized)) gtk_window_unmaximize(window_);
    else gtk_window_maximize(window_);
}

PixelPosition GtkWindowOps::webviewPosition() const {
    int x = 0, y = 0;
    // The web view's origin is mapped into window coordinates and then scaled.
    gtk_widget_translate_coordinates(GTK_WIDGET(webView_), GTK_WIDGET(window_), 0, 0, &x, &y);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    return {x * scale, y * scale};
}

PixelSize GtkWindowOps::webviewSize() const {
    // Unlike the position methods, this uses the web view's own scale factor.
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(webView_));
    return {gtk_widget_get_allocated_width(GTK_WIDGET(webView_)) * scale,
            gtk_widget_get_allocated_height(GTK_WIDGET(webView_)) * scale};
}

void GtkWindowOps::runScript(const std::string& script) {
    // The script is evaluated without a callback, so any result or error is dropped.
    webkit_web_view_evaluate_javascript(webView_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

}  // namespace trellis

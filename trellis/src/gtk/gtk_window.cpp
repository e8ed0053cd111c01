/*
 * Builds a top-level GTK window from a WindowDefinition and keeps exactly one WebKit view in it,
 * swapping views when needed. The constructor applies the definition's window settings, then
 * creates a BackgroundNavigation and a CrashRecovery helper that call back into createWebView,
 * replaceWebView and showStartPage, and finally loads the start page. createWebView is the single
 * place where views are configured. replaceWebView detaches the bridge from the old view and puts
 * the new one in its place. Teardown runs one of two ways: onDestroy when GTK destroys the window,
 * or the destructor, which destroys the window itself after disconnecting this object's handlers.
 */
#include "gtk/gtk_window.h"

#include <cstdio>

#include "core/gobject_ptr.h"
#include "gtk/bridge_gtk.h"
#include "shell/asset_origin.h"

namespace trellis {
namespace {

// Gives this widget only an application-priority CSS rule for its background.
void applyBackground(GtkWidget* window, const Color& color) {
    // CSS wants a decimal point, whatever the locale writes numbers with.
    char alpha[G_ASCII_DTOSTR_BUF_SIZE];
    // Alpha goes from 0–255 to 0–1 with three decimals; for example, a = 128 gives 128 / 255 =
    // 0.50196, written as "0.502".
    g_ascii_formatd(alpha, sizeof alpha, "%.3f", color.a / 255.0);
    // The longest possible rule, "window { background-color: rgba(255,255,255,1.000); }", is well
    // under 96 bytes.
    char css[96];
    std::snprintf(css, sizeof css, "window { background-color: rgba(%u,%u,%u,%s); }", color.r, color.g, color.b,
                  alpha);
    GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// Sets the window icon from tightly packed RGBA rows.
void applyIcon(GtkWindow* window, const RgbaImage& icon) {
    // Skips empty images and buffers of the wrong length; for example, a 32×32 icon needs exactly
    // 4096 bytes. The product is taken in size_t.
    if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return;
    // Reads the bytes as 8-bit RGB with alpha, with rows width × 4 bytes apart. There is no
    // destroy function, so the pixbuf never frees them.
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                          static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                          static_cast<int>(icon.width * 4), nullptr, nullptr));
    // The pixbuf borrows the context's bytes, which live as long as the process.
    gtk_window_set_icon(window, pixbuf.get());
}

}  // namespace

// The start address is worked out once, from the definition and the build settings, and is reused
// each time the start page is shown again.
GtkWebviewWindow::GtkWebviewWindow(const WindowDefinition& d, WebKitWebContext* webContext, const AppContext& context,
                                   std::function<void(GtkWebviewWindow*)> onDestroyed,
                                   std::function<void(WebKitWebView*, GtkWebviewWindow&)> prepareWebview)
    : label_(d.label),
      definition_(d),
      startAddress_(startAddress(d, context.config.buildSettings)),
      webContext_(webContext),
      onDestroyed_(std::move(onDestroyed)),
      prepareWebview_(std::move(prepareWebview)) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, d.title.c_str());
    gtk_window_set_default_size(window, static_cast<int>(d.width), static_cast<int>(d.height));
    // Geometry hints are set only when some limit exists. An unset minimum becomes 0 and an unset
    // maximum becomes G_MAXSHORT, so maxWidth 800 alone gives a maximum of 800 × 32767.
    if (d.minWidth || d.minHeight || d.maxWidth || d.maxHeight) {
        GdkGeometry geometry{};
        int hints = 0;
        if (d.minWidth || d.minHeight) {
            geometry.min_width = static_cast<int>(d.minWidth.value_or(0));
            geometry.min_height = static_cast<int>(d.minHeight.value_or(0));
            hints |= GDK_HINT_MIN_SIZE;
        }
        if (d.maxWidth || d.maxHeight) {
            geometry.max_width = static_cast<int>(d.maxWidth.value_or(G_MAXSHORT));
            geometry.max_height = static_cast<int>(d.maxHeight.value_or(G_MAXSHORT));
            hints |= GDK_HINT_MAX_SIZE;
        }
        gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
    }
    // Centring takes precedence over an explicit position, and a position is used only when both x
    // and y are given.
    if (d.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    else if (d.x && d.y) gtk_window_move(window, static_cast<int>(*d.x), static_cast<int>(*d.y));
    gtk_window_set_resizable(window, d.resizable);
    gtk_window_set_decorated(window, d.decorations);
    gtk_window_set_deletable(window, d.closable);
    gtk_window_set_skip_taskbar_hint(window, d.skipTaskbar);
    gtk_window_set_keep_above(window, d.alwaysOnTop);
    gtk_window_set_keep_below(window, d.alwaysOnBottom);
    gtk_window_set_accept_focus(window, d.focusable);
    gtk_window_set_focus_on_map(window, d.focus);
    if (d.maximized) gtk_window_maximize(window);
    if (d.fullscreen) gtk_window_fullscreen(window);
    if (context.defaultWindowIcon) applyIcon(window, *context.defaultWindowIcon);

    if (d.backgroundColor) applyBackground(window_, *d.backgroundColor);
    // Both helpers must exist before showStartPage runs, because it calls navigation_->watch and
    // replaceWebView calls recovery_->watch. The navigation helper makes views related to the one
    // shown and swaps them in.
    navigation_ = std::make_unique<BackgroundNavigation>(
        [this](WebKitWebView* shown) { return createWebView(shown); },
        [this](WebKitWebView* fresh) { replaceWebView(fresh); });
    // After a crash, the recovery helper starts again from the start page, holding it for the
    // given time.
    recovery_ = std::make_unique<CrashRecovery>(label_, [this](std::chrono::milliseconds hold) {
        showStartPage(hold);
    });

    // Passing this as the signal data is what lets the destructor disconnect the handler with
    // g_signal_handlers_disconnect_by_data.
    g_signal_connect(window_, "destroy", G_CALLBACK(&GtkWebviewWindow::onDestroy), this);
    // webView_ is still null here, so replaceWebView adds the first view without grabbing focus.
    showStartPage({});
    // Switching the theme reloads GTK's style sheets (tens of milliseconds);
    // done after the load has started, it overlaps the web process's launch.
    // The page still sees the scheme before its first paint.
    if (d.theme)
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", *d.theme == Theme::Dark, nullptr);
    // The window is shown last, so it first appears with its view and every setting already in
    // place.
    if (d.visible) gtk_widget_show(window_);
}

// The view is watched and starts loading before it goes into the window; replaceWebView then takes
// out whichever view was there.
void GtkWebviewWindow::showStartPage(std::chrono::milliseconds hold) {
    WebKitWebView* view = createWebView();
    // Only the shell's own pages leave for another origin in the background.
    if (isAssetOrigin(startAddress_)) navigation_->watch(view, hold);
    webkit_web_view_load_uri(view, startAddress_.c_str());
    replaceWebView(view);
}

// Views made without a related view share the back end's web context.
WebKitWebView* GtkWebviewWindow::createWebView(WebKitWebView* related) {
    // Each view has a content manager of its own, so that a page message always
    // names the view (and so the page) it came from.
    GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    // A related view takes the web process (and context) of the one it is
    // related to instead of launching one of its own.
    auto* view = WEBKIT_WEB_VIEW(
        related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager", manager.get(),
                               nullptr)
                : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webContext_, "user-content-manager",
                               manager.get(), nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_javascript(settings, !definition_.javascriptDisabled);
    if (definition_.userAgent) webkit_settings_set_user_agent(settings, definition_.userAgent->c_str());
    // Developer tools stay off unless the definition asks for them.
    webkit_settings_set_enable_developer_extras(settings, definition_.devtools.value_or(false));
    // The page background matches the window's, using the same 0–255 to 0–1 conversion.
    if (const auto& color = definition_.backgroundColor) {
        GdkRGBA rgba{color->r / 255.0, color->g / 255.0, color->b / 255.0, color->a / 255.0};
        webkit_web_view_set_background_color(view, &rgba);
    }
    // The hook runs after these settings are applied and before the caller loads anything.
    if (prepareWebview_) prepareWebview_(view, *this);
    return view;
}

void GtkWebviewWindow::replaceWebView(WebKitWebView* fresh) {
    // After the window is destroyed, window_ is null, so a late view is never added.
    if (!window_) return;
    recovery_->watch(fresh);
    const bool replacing = webView_ != nullptr;
    if (replacing) {
        // The old page is gone from the window now, whenever its view is freed.
        detachBridge(webView_);
        gtk_container_remove(GTK_CONTAINER(window_), GTK_WIDGET(webView_));  // drops the old view
    }
    webView_ = fresh;
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(webView_));
    gtk_widget_show(GTK_WIDGET(webView_));
    // Focus is moved only on a replacement; the first view gets no grab.
    if (replacing) gtk_widget_grab_focus(GTK_WIDGET(webView_));  // keys go to the new page as they went to the old
}

// The helpers are reset first so that their callbacks, which capture this, cannot run during
// teardown. Disconnecting by data keeps onDestroy from firing on this half-destroyed object. If
// GTK has already destroyed the window, window_ is null and nothing is destroyed twice.
GtkWebviewWindow::~GtkWebviewWindow() {
    navigation_.reset();
    recovery_.reset();
    if (webView_) detachBridge(webView_);
    if (window_) {
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(window_);
    }
}

// GTK destroyed the window on its own. Every member is cleared so that later calls report the
// window as gone, and the owner's callback runs last, after which nothing here touches the object.
void GtkWebviewWindow::onDestroy(GtkWidget*, gpointer self) {
    auto* window = static_cast<GtkWebviewWindow*>(self);
    window->navigation_.reset();
    window->recovery_.reset();
    if (window->webView_) detachBridge(window->webView_);
    window->window_ = nullptr;
    window->webView_ = nullptr;
    if (window->onDestroyed_) window->onDestroyed_(window);
}

// Calling show on a window that is already visible does nothing.
Result<void> GtkWebviewWindow::show() {
    if (!window_) return Error{"the window is gone"};
    if (!gtk_widget_get_visible(window_)) gtk_widget_show(window_);
    return success();
}

// Hidden, minimised and already-active windows are left alone and still count as success; only the
// remaining case raises the window, using the current time.
Result<void> GtkWebviewWindow::setFocus() {
    if (!window_) return Error{"the window is gone"};
    if (!gtk_widget_get_visible(window_)) return success();
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (gdkWindow && (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED)) return success();
    if (gtk_window_is_active(GTK_WINDOW(window_))) return success();
    gtk_window_present_with_time(GTK_WINDOW(window_), GDK_CURRENT_TIME);
    return success();
}

}  // namespace trellis

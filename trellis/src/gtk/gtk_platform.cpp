/*
 * Implements GtkPlatform's desktop services: listing windows, monitors and the cursor, opening
 * addresses, message dialogs, file choosers, notifications and image decoding. The asynchronous
 * services hand their done callback to GLib user data or closure data, which is freed with the
 * signal handler or reclaimed in the callback. Each callback is invoked from the dialog's response
 * or the launch result. Notifications stay in a map keyed by their id until they are closed.
 */
#include "gtk/gtk_platform.h"

#include <string>

#include "gtk/image_decoding.h"

namespace trellis {
namespace {

// Any kind other than "warning" or "error", including an empty one, is shown as info.
GtkMessageType messageType(const std::string& kind) {
    if (kind == "warning") return GTK_MESSAGE_WARNING;
    if (kind == "error") return GTK_MESSAGE_ERROR;
    return GTK_MESSAGE_INFO;
}

// Callbacks of one dialog, kept until its response.
template <class Done>
struct Pending {
    Done done;
    // Indexed by response id: button i answers with labels[i].
    std::vector<std::string> labels;
};

}  // namespace

std::vector<PlatformWindow*> GtkPlatform::windows() {
    std::vector<PlatformWindow*> out;
    for (const auto& window : windows_)
        if (window->webView()) out.push_back(window.get());
    return out;
}

GtkWindow* GtkPlatform::gtkWindowOf(const PlatformWindow& window) const {
    // Matches by identity among the platform's own windows. A foreign window gives nullptr, and
    // dialogs then open without a parent.
    for (const auto& ours : windows_)
        if (ours.get() == &window) return ours->gtkWindow();
    return nullptr;
}

std::vector<MonitorInfo> GtkPlatform::monitors() const {
    std::vector<MonitorInfo> out;
    GdkDisplay* display = gdk_display_get_default();
    // With no display the list is empty. Monitors for which monitorOf gives nothing are skipped.
    for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i)
        if (auto info = monitorOf(gdk_display_get_monitor(display, i))) out.push_back(*info);
    return out;
}

std::optional<MonitorInfo> GtkPlatform::primaryMonitor() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return std::nullopt;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    // Without a desktop that names one, the first monitor is the primary.
    if (!primary && gdk_display_get_n_monitors(display) > 0) primary = gdk_display_get_monitor(display, 0);
    return monitorOf(primary);
}

std::optional<MonitorInfo> GtkPlatform::monitorAt(PixelPosition point) const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return std::nullopt;
    // Whatever monitor GDK finds at that point is passed to monitorOf unchanged.
    return monitorOf(gdk_display_get_monitor_at_point(display, point.x, point.y));
}

PixelPosition GtkPlatform::cursorPosition() const {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    // Stays at (0, 0) when there is no display, seat or pointer.
    int x = 0, y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    return {x, y};
}

void GtkPlatform::openAddress(const std::string& address, std::function<void(Result<void>)> done) {
    g_app_info_launch_default_for_uri_async(
        address.c_str(), nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            // Takes back the callback given below, so it is freed once this result has been
            // handled.
            auto done = takeUserData<std::function<void(Result<void>)>>(data);
            GError* raw = nullptr;
            const bool opened = g_app_info_launch_default_for_uri_finish(result, &raw);
            ErrorPtr error(raw);
            if (opened) (*done)(success());
            else (*done)(Error{std::string("failed to open: ") + (error ? error->message : "no handler")});
        },
        giveUserData(std::make_unique<std::function<void(Result<void>)>>(std::move(done))));
}

void GtkPlatform::showMessage(PlatformWindow& parent, MessageRequest request,
                              std::function<void(std::optional<std::string>)> done) {
    // The text goes through "%s" so that any '%' in it is never read as a format directive.
    GtkWidget* dialog = gtk_message_dialog_new(gtkWindowOf(parent), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               messageType(request.kind), GTK_BUTTONS_NONE, "%s", request.text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
    for (std::size_t i = 0; i < request.buttons.size(); ++i)
        gtk_dialog_add_button(GTK_DIALOG(dialog), request.buttons[i].c_str(), static_cast<int>(i));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
    using Done = std::function<void(std::optional<std::string>)>;
    auto pending = std::make_unique<Pending<Done>>(std::move(done), std::move(request.buttons));
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* d, int response, gpointer data) {
            auto* p = static_cast<Pending<Done>*>(data);
            Done done = std::move(p->done);
            std::optional<std::string> chosen;
            // Negative responses, such as closing the dialog, give nullopt. For example, with
            // buttons {"OK","Cancel"} a response of 1 yields "Cancel".
            if (response >= 0 && static_cast<std::size_t>(response) < p->labels.size()) chosen = p->labels[response];
            gtk_widget_destroy(GTK_WIDGET(d));  // frees p through the closure
            done(chosen);
        }),
        giveUserData(std::move(pending)), destroyClosureData<Pending<Done>>, G_CONNECT_DEFAULT);
    gtk_widget_show(dialog);
}

void GtkPlatform::chooseFiles(PlatformWindow& parent, FileRequest request,
                              std::function<void(std::vector<std::string>)> done) {
    // When both save and directory are set, save wins.
    const GtkFileChooserAction action = request.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                        : request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                            : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(request.title.c_str(), gtkWindowOf(parent), action,
                                                                nullptr, nullptr);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_select_multiple(files, request.multiple);
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    if (request.defaultPath) {
        // In save mode defaultPath is taken as a file name; otherwise it is taken as a folder.
        if (request.save) gtk_file_chooser_set_current_name(files, request.defaultPath->c_str());
        else gtk_file_chooser_set_current_folder(files, request.defaultPath->c_str());
    }
    for (const auto& [name, extensions] : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();  // floating; the chooser takes it
        gtk_file_filter_set_name(filter, name.c_str());
        // An extension "png" becomes the pattern "*.png".
        for (const auto& extension : extensions) gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
        gtk_file_chooser_add_filter(files, filter);
    }
    using Done = std::function<void(std::vector<std::string>)>;
    g_signal_connect_data(
        chooser, "response", G_CALLBACK(+[](GtkNativeDialog* native, int response, gpointer data) {
            // Adopts the reference from creation, so the chooser is released when this callback
            // returns.
            GObjectPtr<GtkNativeDialog> owned(native);  // the reference taken at creation
            // Moved out of the closure data, which is freed together with the handler.
            Done done = std::move(*static_cast<Done*>(data));
            std::vector<std::string> paths;
            if (response == GTK_RESPONSE_ACCEPT) {
                GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native));
                for (GSList* n = names; n; n = n->next) {
                    // Each name is copied and then freed, and the list itself is freed afterwards.
                    paths.emplace_back(static_cast<char*>(n->data));
                    g_free(n->data);
                }
                g_slist_free(names);
            }
            done(std::move(paths));
        }),
        giveUserData(std::make_unique<Done>(std::move(done))), destroyClosureData<Done>, G_CONNECT_DEFAULT);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

Result<std::uint32_t> GtkPlatform::notify(const NotificationRequest& request) {
    const std::string& identifier = context_.config.identifier;
    // libnotify is initialised once for the process, under the app identifier. If that fails, an
    // error is returned instead.
    if (!notify_is_initted() && !notify_init(identifier.c_str()))
        return Error{"the desktop notification service is not available"};
    // Body and icon are optional and are passed as null when absent.
    GObjectPtr<NotifyNotification> notification(notify_notification_new(
        request.title.c_str(), request.body ? request.body->c_str() : nullptr,
        request.icon ? request.icon->c_str() : nullptr));
    notify_notification_set_app_name(notification.get(), identifier.c_str());
    notify_notification_set_hint_string(notification.get(), "desktop-entry", identifier.c_str());
    GError* raw = nullptr;
    if (!notify_notification_show(notification.get(), &raw)) {
        ErrorPtr error(raw);
        return Error{std::string("failed to show the notification: ") + (error ? error->message : "unknown error")};
    }
    gint id = 0;
    g_object_get(notification.get(), "id", &id, nullptr);
    // Keeping the object under the id the service assigned lets closeNotification reach it later.
    notifications_[static_cast<std::uint32_t>(id)] = std::move(notification);
    return static_cast<std::uint32_t>(id);
}

void GtkPlatform::closeNotification(std::uint32_t id) {
    auto it = notifications_.find(id);
    // An unknown or already closed id is ignored.
    if (it == notifications_.end()) return;
    notify_notification_close(it->second.get(), nullptr);
    // Any error from closing is ignored, and the erase drops the last reference held here.
    notifications_.erase(it);
}

}  // namespace trellis

namespace trellis {

// Decoding is done entirely by decodeRgba.
Result<RgbaImage> GtkPlatform::decodeImage(std::span<const std::uint8_t> bytes) const { return decodeRgba(bytes); }

}  // namespace trellis

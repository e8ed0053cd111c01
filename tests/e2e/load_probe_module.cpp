// A GTK module that tests and the start-up benchmark load into the program
// under test (GTK_MODULES): for the first load that commits and the first
// that finishes, in any web view, it writes a line "committed|finished
// <CLOCK_MONOTONIC seconds> <address>" to the descriptor named by
// QUORVANE_LOAD_PROBE_FD, and a line "failed <seconds> <address>" for every
// load that fails. The program itself is not changed.
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int notifyFd = -1;
bool committedSent = false;
bool finishedSent = false;

void send(const char* kind, WebKitWebView* view) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* uri = webkit_web_view_get_uri(view);
    char line[512];
    int length = std::snprintf(line, sizeof line, "%s %lld.%09ld %s\n", kind, static_cast<long long>(now.tv_sec),
                               now.tv_nsec, uri ? uri : "");
    if (length > 0 && write(notifyFd, line, std::min(static_cast<std::size_t>(length), sizeof line - 1)) < 0)
        std::perror("load probe");
}

gboolean onLoadChanged(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count < 2) return TRUE;
    auto* view = WEBKIT_WEB_VIEW(g_value_get_object(&params[0]));
    const auto event = static_cast<WebKitLoadEvent>(g_value_get_enum(&params[1]));
    if (event == WEBKIT_LOAD_COMMITTED && !committedSent) {
        committedSent = true;
        send("committed", view);
    } else if (event == WEBKIT_LOAD_FINISHED && !finishedSent) {
        finishedSent = true;
        send("finished", view);
    }
    return !(committedSent && finishedSent);
}

gboolean onLoadFailed(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count >= 1) send("failed", WEBKIT_WEB_VIEW(g_value_get_object(&params[0])));
    return TRUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
    const char* fd = g_getenv("QUORVANE_LOAD_PROBE_FD");
    if (!fd) return;
    notifyFd = std::atoi(fd);
    // The web view's helper processes are not to load this module too.
    g_unsetenv("GTK_MODULES");
    g_unsetenv("QUORVANE_LOAD_PROBE_FD");
    g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);  // kept: the hook needs the signal to exist
    g_signal_add_emission_hook(g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW), 0, onLoadChanged, nullptr,
                               nullptr);
    g_signal_add_emission_hook(g_signal_lookup("load-failed", WEBKIT_TYPE_WEB_VIEW), 0, onLoadFailed, nullptr,
                               nullptr);
}

// A GTK module that tests and the start-up benchmark load into the program
// under test (GTK_MODULES): when a web view's first load finishes it writes
// the CLOCK_MONOTONIC time and the page's address, one line, to the
// descriptor named by QUORVANE_LOAD_PROBE_FD. The program itself is not
// changed.
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int notifyFd = -1;

gboolean onLoadChanged(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count < 2 || g_value_get_enum(&params[1]) != WEBKIT_LOAD_FINISHED) return TRUE;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(g_value_get_object(&params[0])));
    char line[512];
    int length = std::snprintf(line, sizeof line, "%lld.%09ld %s\n", static_cast<long long>(now.tv_sec), now.tv_nsec,
                               uri ? uri : "");
    if (length > 0 && write(notifyFd, line, std::min(static_cast<std::size_t>(length), sizeof line - 1)) < 0)
        std::perror("load probe");
    return FALSE;  // the first load only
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
}

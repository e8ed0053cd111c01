// A GTK module the start-up benchmark loads into the program under test
// (GTK_MODULES): when a web view's first load finishes it writes the
// CLOCK_MONOTONIC time to the descriptor named by QUORVANE_BENCH_NOTIFY_FD.
// The program itself is not changed.
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int notifyFd = -1;

gboolean onLoadChanged(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count < 2 || g_value_get_enum(&params[1]) != WEBKIT_LOAD_FINISHED) return TRUE;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    int length = std::snprintf(line, sizeof line, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    if (write(notifyFd, line, static_cast<std::size_t>(length)) < 0) std::perror("load probe");
    return FALSE;  // the first load only
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
    const char* fd = g_getenv("QUORVANE_BENCH_NOTIFY_FD");
    if (!fd) return;
    notifyFd = std::atoi(fd);
    g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);  // kept: the hook needs the signal to exist
    g_signal_add_emission_hook(g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW), 0, onLoadChanged, nullptr,
                               nullptr);
}

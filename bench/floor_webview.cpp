// The floor for the start-up benchmark: the least a GTK program can do to show
// a WebKitGTK view of the same page bytes served through a custom scheme.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/gobject_ptr.h"
#include "floor_page.h"

namespace {

void answer(WebKitURISchemeRequest* request, gpointer) {
    trellis::GObjectPtr<GInputStream> stream(
        g_memory_input_stream_new_from_data(floor_page::kBytes, sizeof floor_page::kBytes, nullptr));
    webkit_uri_scheme_request_finish(request, stream.get(), sizeof floor_page::kBytes, "text/html");
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, "floor", answer, nullptr, nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1380, 880);
    GtkWidget* view = webkit_web_view_new_with_context(context);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "floor://localhost/");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

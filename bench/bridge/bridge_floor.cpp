// The floor for the bridge benchmark: a bare WebKitGTK web view whose page
// sends JSON texts through a script message handler with reply, and a handler
// that parses each and answers a JSON text, as the shell's bridge does with
// none of its checks or modules. Prints round trips per second.
//
//   bridge_floor [trips] [step]
//
// With "step" the page awaits the reply through one .then() of its own, the
// least any transport that turns replies into page values must add.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

namespace {

constexpr const char* kPage = R"(<!doctype html><script>
(async function () {
  const post = window.webkit.messageHandlers.floor;
  const trips = @TRIPS@;
  for (let i = 0; i < 1000; i++) await post.postMessage(JSON.stringify({ cmd: 'warm', args: {} }));
  const start = performance.now();
  const step = @STEP@ ? function (text) { return text; } : null;
  for (let i = 0; i < trips; i++) {
    const reply = post.postMessage(JSON.stringify({ cmd: 'ping', args: { i: i } }));
    JSON.parse(await (step ? reply.then(step) : reply));
  }
  const seconds = (performance.now() - start) / 1000;
  post.postMessage(JSON.stringify({ cmd: 'done', args: { rate: trips / seconds } }));
})();
</script>)";

gboolean onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    char* text = jsc_value_to_string(value);
    auto call = nlohmann::json::parse(text, nullptr, false);
    g_free(text);
    if (call.is_object() && call["cmd"] == "done") {
        std::printf("floor: %.0f round trips/s\n", call["args"]["rate"].get<double>());
        gtk_main_quit();
        return TRUE;
    }
    const std::string answer = nlohmann::json{{"ok", call["args"]}}.dump();
    JSCValue* result = jsc_value_new_string(jsc_value_get_context(value), answer.c_str());
    webkit_script_message_reply_return_value(reply, result);
    g_object_unref(result);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    const char* trips = argc > 1 ? argv[1] : "20000";
    const bool step = argc > 2 && std::string(argv[2]) == "step";
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    g_signal_connect(manager, "script-message-with-reply-received::floor", G_CALLBACK(onMessage), nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "floor", nullptr);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    std::string page = kPage;
    page.replace(page.find("@TRIPS@"), 7, trips);
    page.replace(page.find("@STEP@"), 6, step ? "true" : "false");
    webkit_web_view_load_html(view, page.c_str(), "http://floor.localhost/");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

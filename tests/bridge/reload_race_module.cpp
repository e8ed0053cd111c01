// A GTK module that tests load into the bridge harness (GTK_MODULES). Once
// the first web view has shown its page, it reloads that page again and again,
// each time evaluating a script in it at once, until the engine reports a
// load of it failed as "interrupted" by policy. Then it lets the view settle,
// has the page shown call a granted command, and starts over, until enough
// checks came right after such an interruption. One line per check on
// standard output:
//
//   check <commits since the interruption> ok <result> | error <message>
//
// and "done" after the last. The program itself is not changed.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr guint kReloadEvery = 5;   // ms: faster than a load of the page takes
constexpr guint kQuietBefore = 250;  // ms without a load starting before a check
constexpr const char* kCall = "return await window.__TRELLIS__.invoke('plugin:app|version', {});";

WebKitWebView* view = nullptr;
guint stormTimer = 0;
guint quietTimer = 0;
bool interrupted = false;
int commitsSinceInterruption = 0;
int checksAfterFirstCommit = 0;
int wanted = 3;
int attemptsLeft = 40;

void line(const char* format, const char* kind, const char* text) {
    std::printf(format, commitsSinceInterruption, kind, text);
    std::fflush(stdout);
}

void ignoreResult(GObject* source, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error))
        g_object_unref(value);
    g_clear_error(&error);
}

gboolean reloadOnce(gpointer) {
    webkit_web_view_reload(view);
    webkit_web_view_call_async_javascript_function(view, "return 1;", -1, nullptr, nullptr, nullptr, nullptr,
                                                   ignoreResult, nullptr);
    return G_SOURCE_CONTINUE;
}

void startStorm() {
    interrupted = false;
    commitsSinceInterruption = 0;
    stormTimer = g_timeout_add(kReloadEvery, reloadOnce, nullptr);
}

void checked(GObject* source, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value) {
        char* text = jsc_value_to_string(value);
        line("check %d %s %s\n", "ok", text);
        g_free(text);
        g_object_unref(value);
    } else {
        line("check %d %s %s\n", "error", error->message);
        g_error_free(error);
    }
    if (commitsSinceInterruption == 1) ++checksAfterFirstCommit;
    if (checksAfterFirstCommit >= wanted || --attemptsLeft <= 0) {
        std::printf("done\n");
        std::fflush(stdout);
        return;
    }
    startStorm();
}

gboolean checkWhenQuiet(gpointer) {
    quietTimer = 0;
    if (!webkit_web_view_is_loading(view))
        webkit_web_view_call_async_javascript_function(view, kCall, -1, nullptr, nullptr, nullptr, nullptr, checked,
                                                       nullptr);
    return G_SOURCE_REMOVE;
}

gboolean onLoadChanged(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count < 2) return TRUE;
    auto* source = WEBKIT_WEB_VIEW(g_value_get_object(&params[0]));
    const auto event = static_cast<WebKitLoadEvent>(g_value_get_enum(&params[1]));
    if (!view) {
        if (event == WEBKIT_LOAD_FINISHED) {
            view = source;
            startStorm();
        }
        return TRUE;
    }
    if (source != view) return TRUE;
    if (event == WEBKIT_LOAD_STARTED && quietTimer) g_source_remove(std::exchange(quietTimer, 0));
    if (event == WEBKIT_LOAD_COMMITTED) ++commitsSinceInterruption;
    if (event == WEBKIT_LOAD_FINISHED && interrupted && !stormTimer) {
        if (quietTimer) g_source_remove(quietTimer);
        quietTimer = g_timeout_add(kQuietBefore, checkWhenQuiet, nullptr);
    }
    return TRUE;
}

gboolean onLoadFailed(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
    if (count < 4 || WEBKIT_WEB_VIEW(g_value_get_object(&params[0])) != view || !stormTimer) return TRUE;
    const auto* error = static_cast<const GError*>(g_value_get_boxed(&params[3]));
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
        g_source_remove(std::exchange(stormTimer, 0));
        interrupted = true;
        commitsSinceInterruption = 0;
    }
    return TRUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
    // The web view's helper processes are not to load this module too.
    g_unsetenv("GTK_MODULES");
    if (const char* checks = g_getenv("RELOAD_RACE_CHECKS")) wanted = std::atoi(checks);
    g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);  // kept: the hooks need the signals to exist
    g_signal_add_emission_hook(g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW), 0, onLoadChanged, nullptr,
                               nullptr);
    g_signal_add_emission_hook(g_signal_lookup("load-failed", WEBKIT_TYPE_WEB_VIEW), 0, onLoadFailed, nullptr,
                               nullptr);
}

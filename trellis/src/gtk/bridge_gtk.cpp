#include "gtk/bridge_gtk.h"

#include <cstdio>

#include "core/bridge_texts.h"
#include "core/gobject_ptr.h"
#include "core/shown_document.h"
#include "core/transport_script.h"
#include "gtk/heap_trim.h"
#include "shell/asset_origin.h"
#include "shell/view_site.h"

namespace trellis {
namespace {

struct ScriptMessageReplyUnref {
    void operator()(WebKitScriptMessageReply* r) const { if (r) webkit_script_message_reply_unref(r); }
};
using ReplyPtr = std::shared_ptr<WebKitScriptMessageReply>;

constexpr const char* kViewBridgeKey = "trellis-bridge";

// One web view's end of the bridge.
struct ViewBridge {
    ViewBridge(ShellBridge& shell, Platform& platform, PlatformWindow& window, WebKitWebView* webView)
        : bridge(shell.bridge()), site(shell, platform, window),
          manager(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(webView)))),
          shown([](std::string_view uri) { return isAssetOrigin(uri); }) {}
    ~ViewBridge() { g_signal_handlers_disconnect_by_data(manager.get(), this); }

    const MessageBridge& bridge;
    ViewSite site;  // what every call of the shown document brings its module
    GObjectPtr<WebKitUserContentManager> manager;
    ShownDocument shown;
    CallerOrigin origin = CallerOrigin::remote({});  // of the shown document, for all of its calls

    void classify() { origin = bridge.classify(shown.callerUrl()); }
};

std::string_view uriOf(WebKitWebView* webView) {
    const char* uri = webkit_web_view_get_uri(webView);
    return uri ? uri : "";
}

void onLoadChanged(WebKitWebView* webView, WebKitLoadEvent event, gpointer data) {
    auto* view = static_cast<ViewBridge*>(data);
    if (event == WEBKIT_LOAD_STARTED) view->shown.loadStarted();
    if (event == WEBKIT_LOAD_COMMITTED) {
        view->shown.committed(uriOf(webView));
        view->site.committed();
    }
    view->classify();
}

// What the engine answers with its error page, unless a later handler takes
// the failure: anything but a load stopped or replaced, one that its policy
// turned into something else (a download), or one a plugin takes over.
bool bringsErrorPage(const GError* error) {
    return !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
           !g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
           !g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer data) {
    auto* view = static_cast<ViewBridge*>(data);
    if (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED) {
        view->shown.failedBeforeCommit(uri ? uri : "", bringsErrorPage(error));
        view->classify();
    }
    return FALSE;  // the engine shows its error page as usual
}

void onUriChanged(WebKitWebView* webView, GParamSpec*, gpointer data) {
    auto* view = static_cast<ViewBridge*>(data);
    view->shown.addressChanged(uriOf(webView));
    view->classify();
}

constexpr const char* kManagerTaken = "trellis-bridge-view";
constexpr const char* kManagerShared = "trellis-bridge-shared";

gboolean onMessage(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* rawReply,
                   gpointer data) {
    auto* view = static_cast<ViewBridge*>(data);
    if (!jsc_value_is_string(value)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(texts::kMalformedCallLine.size()),
                     texts::kMalformedCallLine.data());
        return TRUE;  // handled: the reply is never sent
    }
    // The one copy of the message the bridge reads, freed when this returns.
    // This copy is the C heap's, so it goes back to the system at once; the
    // engine's string is the engine's to collect.
    CharPtr text(jsc_value_to_string(value));
    const std::string_view message(text.get());
    const bool large = message.size() >= kTrimAfterBytes;
    GObjectPtr<JSCContext> jsContext(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))));
    ReplyPtr reply(webkit_script_message_reply_ref(rawReply), ScriptMessageReplyUnref{});

    // A manager shared by several web views cannot say which of them sent the
    // message, so none of its messages counts as coming from a local page.
    const bool shared = g_object_get_data(G_OBJECT(manager), kManagerShared) != nullptr;
    static const CallerOrigin unknown = CallerOrigin::remote({});
    view->bridge.receive(
        message, shared ? unknown : view->origin, view->site.callSite(),
        [reply, large, jsContext = std::shared_ptr<JSCContext>(std::move(jsContext).release(), GObjectUnref{})](
            std::string envelope) {
            const bool trim = large || envelope.size() >= kTrimAfterBytes;
            // The engine copies the text: ours goes once the copy is made, not
            // after the reply has been sent too (a result can be many megabytes).
            auto owned = std::make_unique<std::string>(std::move(envelope));
            const std::string& text = *owned;
            BytesPtr bytes(g_bytes_new_with_free_func(text.data(), text.size(), destroyUserData<std::string>,
                                                      giveUserData(std::move(owned))));
            GObjectPtr<JSCValue> answer(jsc_value_new_string_from_bytes(jsContext.get(), bytes.get()));
            bytes.reset();
            webkit_script_message_reply_return_value(reply.get(), answer.get());
            if (trim) trimHeapWhenIdle();
        });
    if (large) trimHeapWhenIdle();  // also for a call refused, dropped, or not answered yet
    return TRUE;
}

}  // namespace

void installBridge(WebKitWebView* webView, PlatformWindow& window, ShellBridge& bridge, Platform& platform) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(webView);
    if (g_object_get_data(G_OBJECT(manager), kManagerTaken)) {
        g_object_set_data(G_OBJECT(manager), kManagerShared, GINT_TO_POINTER(1));
        std::fprintf(stderr, "trellis: web views share a user content manager; their calls count as remote\n");
        return;
    }
    g_object_set_data(G_OBJECT(manager), kManagerTaken, GINT_TO_POINTER(1));
    auto owned = std::make_unique<ViewBridge>(bridge, platform, window, webView);
    ViewBridge* view = owned.get();
    const std::string shellWorld(kShellWorldName);
    auto add = [manager](WebKitUserScript* script) {
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    };
    for (const auto& source : bridge.pageScripts())
        add(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    add(webkit_user_script_new_for_world(bridge.shellWorldScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, shellWorld.c_str(), nullptr,
                                         nullptr));
    g_object_set_data_full(G_OBJECT(webView), kViewBridgeKey, giveUserData(std::move(owned)),
                           destroyUserData<ViewBridge>);
    const std::string signal = "script-message-with-reply-received::" + std::string(kMessageHandlerName);
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(onMessage), view);
    g_signal_connect(webView, "load-changed", G_CALLBACK(onLoadChanged), view);
    g_signal_connect(webView, "load-failed", G_CALLBACK(onLoadFailed), view);
    g_signal_connect(webView, "notify::uri", G_CALLBACK(onUriChanged), view);
    // Only the shell's world has the handler: no frame's page script can post to it.
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager, std::string(kMessageHandlerName).c_str(), shellWorld.c_str());
}

}  // namespace trellis

namespace trellis {

void noteServedDocument(WebKitWebView* webView, const char* uri) {
    auto* view = static_cast<ViewBridge*>(g_object_get_data(G_OBJECT(webView), kViewBridgeKey));
    // Only the main resource is requested under the address the view is
    // loading; either may carry the fragment of the address.
    const auto withoutFragment = [](std::string_view address) { return address.substr(0, address.find('#')); };
    if (view && uri && withoutFragment(uriOf(webView)) == withoutFragment(uri)) view->shown.servedByAssetScheme(uri);
}

void detachBridge(WebKitWebView* webView) {
    if (gpointer view = g_object_get_data(G_OBJECT(webView), kViewBridgeKey)) {
        g_signal_handlers_disconnect_by_data(webView, view);
        g_object_set_data(G_OBJECT(webView), kViewBridgeKey, nullptr);
    }
}

}  // namespace trellis

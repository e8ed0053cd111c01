#include "gtk/bridge_gtk.h"

#include <cstdio>

#include "core/bridge_texts.h"
#include "core/gobject_ptr.h"
#include "core/transport_script.h"
#include "trellis/call_site.h"

namespace trellis {
namespace {

struct ScriptMessageReplyUnref {
    void operator()(WebKitScriptMessageReply* r) const { if (r) webkit_script_message_reply_unref(r); }
};
using ReplyPtr = std::shared_ptr<WebKitScriptMessageReply>;

constexpr const char* kViewBridgeKey = "trellis-bridge";

// One web view's end of the bridge.
struct ViewBridge {
    ViewBridge(const MessageBridge& bridge, CallSite site, WebKitWebView* webView)
        : bridge(bridge), site(site), webView(webView),
          manager(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(webView)))) {}
    ~ViewBridge() { g_signal_handlers_disconnect_by_data(manager.get(), this); }

    const MessageBridge& bridge;
    CallSite site;  // what every call of this view brings its module
    WebKitWebView* webView;
    GObjectPtr<WebKitUserContentManager> manager;
    // The URL of the document the web view has committed. Empty while a
    // navigation is under way, so that calls made then count as remote: the
    // web view's URI already names the page being loaded.
    std::string committedUrl;
};

void onLoadChanged(WebKitWebView* webView, WebKitLoadEvent event, gpointer data) {
    auto* view = static_cast<ViewBridge*>(data);
    if (event == WEBKIT_LOAD_STARTED) view->committedUrl.clear();
    if (event == WEBKIT_LOAD_COMMITTED) {
        const char* uri = webkit_web_view_get_uri(webView);
        view->committedUrl = uri ? uri : "";
    }
}

// Same-document navigations (history, fragment) keep the origin but change the URL.
void onUriChanged(WebKitWebView* webView, GParamSpec*, gpointer data) {
    auto* view = static_cast<ViewBridge*>(data);
    if (view->committedUrl.empty() || webkit_web_view_is_loading(webView)) return;
    const char* uri = webkit_web_view_get_uri(webView);
    view->committedUrl = uri ? uri : "";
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
    CharPtr text(jsc_value_to_string(value));
    GObjectPtr<JSCContext> jsContext(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))));
    ReplyPtr reply(webkit_script_message_reply_ref(rawReply), ScriptMessageReplyUnref{});

    // A manager shared by several web views cannot say which of them sent the
    // message, so none of its messages counts as coming from a local page.
    const bool shared = g_object_get_data(G_OBJECT(manager), kManagerShared) != nullptr;
    const std::string pageUrl = shared ? std::string() : view->committedUrl;
    view->bridge.receive(
        text.get(), pageUrl, view->site,
        [reply, jsContext = std::shared_ptr<JSCContext>(std::move(jsContext).release(), GObjectUnref{})](
            std::string envelope) {
            GObjectPtr<JSCValue> answer(jsc_value_new_string(jsContext.get(), envelope.c_str()));
            webkit_script_message_reply_return_value(reply.get(), answer.get());
        });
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
    auto owned = std::make_unique<ViewBridge>(bridge.bridge(), CallSite(platform, window, bridge.resources()), webView);
    ViewBridge* view = owned.get();
    for (const auto& source : bridge.pageScripts()) {
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    }
    g_object_set_data_full(G_OBJECT(webView), kViewBridgeKey, giveUserData(std::move(owned)),
                           destroyUserData<ViewBridge>);
    const std::string signal = "script-message-with-reply-received::" + std::string(kMessageHandlerName);
    g_signal_connect(manager, signal.c_str(), G_CALLBACK(onMessage), view);
    g_signal_connect(webView, "load-changed", G_CALLBACK(onLoadChanged), view);
    g_signal_connect(webView, "notify::uri", G_CALLBACK(onUriChanged), view);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager, std::string(kMessageHandlerName).c_str(), nullptr);
}

}  // namespace trellis

namespace trellis {

void detachBridge(WebKitWebView* webView) {
    if (gpointer view = g_object_get_data(G_OBJECT(webView), kViewBridgeKey)) {
        g_signal_handlers_disconnect_by_data(webView, view);
        g_object_set_data(G_OBJECT(webView), kViewBridgeKey, nullptr);
    }
}

}  // namespace trellis

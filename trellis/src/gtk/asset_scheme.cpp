/*
 * Answers WebKit's requests for the asset scheme. registerAssetScheme hooks answer into the web
 * context, passing the context as user data, and marks the scheme secure and CORS-enabled. answer
 * asks serveAsset for the path, streams the body without copying it, copies status, type and
 * headers into a scheme response, tells the bridge the view's document came from this scheme, then
 * finishes the request.
 */
#include "gtk/asset_scheme.h"

#include <vector>

#include "core/asset_server.h"
#include "core/gobject_ptr.h"
#include "gtk/bridge_gtk.h"
#include "shell/asset_origin.h"

namespace trellis {
namespace {

void answer(WebKitURISchemeRequest* request, gpointer data) {
    const auto& context = *static_cast<const AppContext*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    AssetResponse response;
    if (context.assets) {
        // A request without a path is served as "/".
        response = serveAsset(*context.assets, context.config.appSettings.security, path ? path : "/");
    } else {
        // Without an asset provider every request gets an empty 500.
        response.status = 500;
        response.contentType = "text/plain";
    }

    // Read before the body is moved out below.
    const auto size = response.body.size();
    using Body = std::vector<std::uint8_t>;
    auto body = std::make_unique<Body>(std::move(response.body));
    // Taken before giveUserData moves the owner; the heap buffer stays put, so the pointer stays
    // valid until the bytes free it.
    const std::uint8_t* start = body->data();
    BytesPtr bytes(g_bytes_new_with_free_func(start, size, destroyUserData<Body>, giveUserData(std::move(body))));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));

    GObjectPtr<WebKitURISchemeResponse> schemeResponse(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(schemeResponse.get(), static_cast<guint>(response.status), nullptr);
    webkit_uri_scheme_response_set_content_type(schemeResponse.get(), response.contentType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(schemeResponse.get(), headers);  // takes ownership
    if (WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request))
        noteServedDocument(view, webkit_uri_scheme_request_get_uri(request));
    webkit_uri_scheme_request_finish_with_response(request, schemeResponse.get());
}

}  // namespace

void registerAssetScheme(WebKitWebContext* webContext, const AppContext& context) {
    // The context is only read through this pointer; the cast just fits the gpointer parameter.
    webkit_web_context_register_uri_scheme(webContext, kAssetScheme, answer, const_cast<AppContext*>(&context),
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(webContext);
    webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
}

}  // namespace trellis

/*
 * Parses text with GLib's URI parser, leaving escapes encoded. It copies out a lower-cased scheme,
 * the host, a positive port, the path and GLib's re-serialised text; a parse failure becomes an
 * Error quoting the input.
 */
#include "trellis/url.h"

#include <glib.h>

#include "core/gobject_ptr.h"

namespace trellis {

Result<Url> parseUrl(std::string_view text) {
    std::string owned(text);
    GError* rawError = nullptr;
    GUri* raw = g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, &rawError);
    ErrorPtr error(rawError);
    if (!raw) return Error{std::string("invalid URL '") + owned + "': " + (error ? error->message : "unknown error")};
    UriPtr uri(raw);
    Url url;
    url.scheme = g_uri_get_scheme(uri.get());
    for (auto& c : url.scheme) c = static_cast<char>(g_ascii_tolower(c));
    if (const char* host = g_uri_get_host(uri.get())) url.host = host;
    // g_uri_get_port answers -1 when there is no port, which leaves port unset.
    if (int port = g_uri_get_port(uri.get()); port > 0) url.port = port;
    url.path = g_uri_get_path(uri.get());
    CharPtr normalised(g_uri_to_string(uri.get()));
    url.text = normalised.get();
    return url;
}

}  // namespace trellis

// Serves the embedded start page on loopback through the real asset server and
// policy completion, for the browser tests. Prints one line of JSON with its
// address and the page's cloud origin, then serves until SIGTERM or SIGINT, or
// until its standard input closes (so it never outlives a test runner that died).
#include <glib-unix.h>
#include <libsoup/soup.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "core/asset_server.h"
#include "core/gobject_ptr.h"
#include "lib/build_values.h"
#include "lib/embedded_asset_set.h"
#include "manifest/app_manifest.h"

namespace {

// Holds the embedded asset provider and the security policy built for the cloud origin. main owns
// it, and it must outlive the server, because answer reads it through the handler's data pointer.
struct Site {
    std::unique_ptr<trellis::AssetProvider> assets = quorvane::makeAssetProvider(quorvane::embeddedAssetSet());
    trellis::SecurityPolicy policy = quorvane::manifest::securityPolicy(quorvane::cloudOrigin());
};

// Handler for every request path: serveAsset chooses the status, headers, content type and body,
// and a null path is served as the root.
void answer(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    const auto& site = *static_cast<const Site*>(data);
    auto response = trellis::serveAsset(*site.assets, site.policy, path ? path : "/");
    soup_server_message_set_status(message, static_cast<guint>(response.status), nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    // Appended after the served headers, so the browser keeps no copy between requests.
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    // SOUP_MEMORY_COPY is needed because the response and its body are destroyed when answer
    // returns.
    soup_server_message_set_response(message, response.contentType.c_str(), SOUP_MEMORY_COPY,
                                     reinterpret_cast<const char*>(response.body.data()), response.body.size());
}

}  // namespace

int main() {
    Site site;
    trellis::GObjectPtr<SoupServer> server(soup_server_new(nullptr, nullptr));
    // A null path registers this handler for every path the server receives.
    soup_server_add_handler(server.get(), nullptr, answer, &site, nullptr);
    GError* failure = nullptr;
    // Port 0 lets the system pick a free loopback port; the chosen address is read back from the
    // server below.
    if (!soup_server_listen_local(server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &failure)) {
        trellis::ErrorPtr error(failure);
        std::fprintf(stderr, "cannot listen: %s\n", error->message);
        return 1;
    }
    GSList* uris = soup_server_get_uris(server.get());
    trellis::CharPtr address(g_uri_to_string(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    // This is the one JSON line the tests parse. The cloud origin is a string_view, so it is
    // printed with an explicit length rather than as a C string.
    std::printf("{\"url\": \"%s\", \"cloud\": \"%.*s\"}\n", address.get(),
                static_cast<int>(quorvane::cloudOrigin().size()), quorvane::cloudOrigin().data());
    // Flushed so that a reader on a pipe sees the line before the loop starts.
    std::fflush(stdout);

    std::unique_ptr<GMainLoop, decltype(&g_main_loop_unref)> loop(g_main_loop_new(nullptr, FALSE), &g_main_loop_unref);
    auto quit = [](gpointer l) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
    };
    // Either signal stops the loop, and main then returns 0.
    g_unix_signal_add(SIGTERM, quit, loop.get());
    g_unix_signal_add(SIGINT, quit, loop.get());
    // Watches standard input. Incoming data is read and thrown away; end of file or an error (read
    // returns 0 or less) quits the loop, so the server ends when the process holding the pipe goes
    // away.
    g_unix_fd_add(
        0, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
        [](gint fd, GIOCondition, gpointer l) -> gboolean {
            char buffer[256];
            if (read(fd, buffer, sizeof buffer) > 0) return G_SOURCE_CONTINUE;
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
        },
        loop.get());
    g_main_loop_run(loop.get());
    return 0;
}

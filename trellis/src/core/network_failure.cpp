#include "core/network_failure.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>

namespace trellis {

bool isNetworkFailure(const GError* error) {
    if (!error) return false;
    if (error->domain == G_RESOLVER_ERROR || error->domain == G_TLS_ERROR) return true;
    // The engine passes the socket layer's errors on as they are; its own
    // domains stand for what it decided (a download, a stop, a policy).
    static constexpr std::array<int, 7> kConnectionFailures = {
        G_IO_ERROR_CONNECTION_REFUSED, G_IO_ERROR_CONNECTION_CLOSED, G_IO_ERROR_TIMED_OUT,
        G_IO_ERROR_HOST_UNREACHABLE,   G_IO_ERROR_NETWORK_UNREACHABLE, G_IO_ERROR_NOT_CONNECTED,
        G_IO_ERROR_PROXY_FAILED,
    };
    return error->domain == G_IO_ERROR &&
           std::find(kConnectionFailures.begin(), kConnectionFailures.end(), error->code) != kConnectionFailures.end();
}

}  // namespace trellis

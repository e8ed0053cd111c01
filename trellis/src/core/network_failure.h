#pragma once
// Which failed loads may succeed when tried again unchanged.
#include <glib.h>

namespace trellis {

// True for a failure on the way to the server that may pass by itself: a name
// that does not resolve, a connection refused, reset or timed out, a network
// out of reach, a failed TLS handshake or certificate. False for a load that
// the engine ended itself (turned into a download, cancelled, stopped) and
// for anything else.
bool isNetworkFailure(const GError* error);

}  // namespace trellis

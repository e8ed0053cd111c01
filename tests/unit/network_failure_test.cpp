/*
 * Checks which GError domain and code pairs isNetworkFailure counts as failures on the way to the
 * server. It builds each error from a table row, compares the verdict with the row, and frees the
 * error. A null error never counts.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "core/network_failure.h"

namespace {

// network is the expected verdict: true only where the load is to be tried again.
struct Row {
    const char* name;
    GQuark domain;
    int code;
    bool network;
};

// The errors as WebKitGTK reported them for each case, measured on a loopback
// origin; time-outs and unreachable networks as GIO names them.
TEST(NetworkFailure, OnlyFailuresOnTheWayToTheServerAreTriedAgain) {
    // Connection, name lookup and TLS errors count. Cancellation, policy, engine and missing-file
    // errors do not, even those in the G_IO_ERROR domain.
    const Row rows[] = {
        {"connection refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, true},
        {"connection reset by the server", G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, true},
        {"connection timed out", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, true},
        {"network unreachable", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, true},
        {"host unreachable", G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, true},
        {"name not found", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, true},
        {"name lookup failed for now", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, true},
        {"certificate refused", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, true},
        {"TLS handshake with a server that speaks none", G_TLS_ERROR, G_TLS_ERROR_MISC, true},
        {"turned into a download", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
         false},
        {"stopped, or replaced by another load", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, false},
        {"a type the engine cannot show", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, false},
        {"network process gone", g_quark_from_static_string("WebKitErrorDomain"), 300, false},
        {"cancelled below the engine", G_IO_ERROR, G_IO_ERROR_CANCELLED, false},
        {"a file that is not there", G_IO_ERROR, G_IO_ERROR_NOT_FOUND, false},
    };
    for (const Row& row : rows) {
        // The row name serves only as the message text; the verdict depends on the domain and
        // code.
        GError* error = g_error_new_literal(row.domain, row.code, row.name);
        EXPECT_EQ(trellis::isNetworkFailure(error), row.network) << row.name;
        g_error_free(error);
    }
    EXPECT_FALSE(trellis::isNetworkFailure(nullptr));
}

}  // namespace

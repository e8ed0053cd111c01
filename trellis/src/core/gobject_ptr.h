#pragma once
// Owning pointers for GLib/GObject resources, so nothing is freed by hand.
#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace trellis {

struct GObjectUnref {
    void operator()(gpointer p) const { if (p) g_object_unref(p); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* e) const { if (e) g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
    void operator()(gpointer p) const { g_free(p); }
};
using CharPtr = std::unique_ptr<char, GFree>;

struct GBytesUnref {
    void operator()(GBytes* b) const { if (b) g_bytes_unref(b); }
};
using BytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct GUriUnref {
    void operator()(GUri* u) const { if (u) g_uri_unref(u); }
};
using UriPtr = std::unique_ptr<GUri, GUriUnref>;

}  // namespace trellis

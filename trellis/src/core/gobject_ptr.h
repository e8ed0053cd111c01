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

// Objects handed to C callbacks as their user data. giveUserData passes the
// ownership on; takeUserData takes it back in the callback that ends the
// object's use; the destroy notifiers free it where GLib decides when.
template <class T>
gpointer giveUserData(std::unique_ptr<T> owned) {
    return owned.release();
}
template <class T>
std::unique_ptr<T> takeUserData(gpointer data) {
    return std::unique_ptr<T>(static_cast<T*>(data));
}
template <class T>
void destroyUserData(gpointer data) {
    delete static_cast<T*>(data);
}
template <class T>
void destroyClosureData(gpointer data, GClosure*) {
    delete static_cast<T*>(data);
}

}  // namespace trellis

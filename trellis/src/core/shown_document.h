#pragma once
// Which address the calls of a web view's shown document are classified by,
// followed through the view's loads. Only the document itself may speak for
// its address: a document on the asset origin must have been served by the
// asset scheme for that very load, an error page the engine shows for a
// failed load never counts as the address it failed on, and while a
// navigation is under way calls count as remote. A navigation that fails or
// is stopped before it commits leaves the document before it in place, and
// what failed before has no say over a later load that the asset scheme
// served.
#include <functional>
#include <string>
#include <string_view>

namespace trellis {

class ShownDocument {
public:
    // isAssetOrigin tells whether an address lies on the asset origin.
    explicit ShownDocument(std::function<bool(std::string_view)> isAssetOrigin)
        : isAssetOrigin_(std::move(isAssetOrigin)) {}

    void loadStarted();
    // The asset scheme served the main resource of the load under way.
    void servedByAssetScheme(std::string_view uri);
    void committed(std::string_view uri);
    // A load failed before it committed; bringsErrorPage when the engine
    // answers it with an error page of its own, loaded next under uri.
    void failedBeforeCommit(std::string_view uri, bool bringsErrorPage);
    // A same-document navigation (history, fragment) changed the address.
    void addressChanged(std::string_view uri);

    // The URL to classify calls by; empty (remote) when none may be trusted.
    const std::string& callerUrl() const { return trusted_ ? url_ : kNone; }

private:
    static inline const std::string kNone;
    std::function<bool(std::string_view)> isAssetOrigin_;
    std::string url_;
    bool trusted_ = false;
    bool loading_ = false;
    std::string previousUrl_;
    bool previousTrusted_ = false;
    std::string servedUri_;
    std::string errorPageDue_;   // address of the error page that the next load brings
    std::string errorPageLoad_;  // the load under way is the error page for this address
};

}  // namespace trellis

#include "core/shown_document.h"

#include <utility>

namespace trellis {
namespace {

// The address without its fragment: what a document was requested under.
std::string_view withoutFragment(std::string_view uri) { return uri.substr(0, uri.find('#')); }

}  // namespace

void ShownDocument::loadStarted() {
    if (!loading_) {
        previousUrl_ = url_;
        previousTrusted_ = trusted_;
    }
    loading_ = true;
    trusted_ = false;
    servedUri_.clear();
    errorPageLoad_ = std::exchange(errorPageDue_, {});
}

void ShownDocument::servedByAssetScheme(std::string_view uri) {
    if (loading_) servedUri_ = withoutFragment(uri);
}

void ShownDocument::committed(std::string_view uri) {
    const std::string_view requested = withoutFragment(uri);
    // The asset origin's own documents count only as served for this load
    // (an error page never is); any other counts unless it is the error page.
    trusted_ = isAssetOrigin_(uri) ? requested == servedUri_ : requested != withoutFragment(errorPageLoad_);
    url_ = uri;
    loading_ = false;
    errorPageLoad_.clear();
}

void ShownDocument::failedBeforeCommit(std::string_view uri, bool bringsErrorPage) {
    url_ = previousUrl_;
    trusted_ = previousTrusted_;
    loading_ = false;
    if (bringsErrorPage) errorPageDue_ = uri;
}

void ShownDocument::addressChanged(std::string_view uri) {
    if (!loading_ && !url_.empty()) url_ = uri;
}

}  // namespace trellis

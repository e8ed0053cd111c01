// The file-access global scope: the per-application folders and everything
// below them, except the web view's own data. Repeats are kept as resolved.
#include <string_view>

#include "manifest/permissions/catalogue_parts.h"
#include "manifest/permissions/permissions.h"

namespace quorvane::manifest {
namespace {

constexpr std::string_view kAllow[] = {
    "$APPCONFIG",        // scope-app-index
    "$APPDATA",          //
    "$APPLOCALDATA",     //
    "$APPCACHE",         //
    "$APPLOG",           //
    "$APPCONFIG",        // scope-app-recursive
    "$APPCONFIG/**",     //
    "$APPDATA",          //
    "$APPDATA/**",       //
    "$APPLOCALDATA",     //
    "$APPLOCALDATA/**",  //
    "$APPCACHE",         //
    "$APPCACHE/**",      //
    "$APPLOG",           //
    "$APPLOG/**",        //
};
constexpr std::string_view kDeny[] = {
    "$APPLOCALDATA/EBWebView/**",  // deny-webview-data-windows
};

}  // namespace

trellis::ScopeLists fsGlobalScope() { return {scopeValues(kAllow), scopeValues(kDeny)}; }

}  // namespace quorvane::manifest

#pragma once
// The access authority of the real application context, built once per test run.
#include "lib/generate_app_context.h"
#include "trellis/access_authority.h"

namespace grants_test {

inline const trellis::AccessAuthority& appAuthority() {
    static const trellis::AppContext context = quorvane::generateAppContext(quorvane::EmbeddedAssetSet{});
    return context.permissionAuthority;
}

inline const trellis::PermissionManifest& catalogue(std::string_view name) {
    return appAuthority().catalogues().find(name)->second;
}

}  // namespace grants_test

/*
 * Gathers the start-up inputs into one aggregate; it holds its asset provider through a
 * unique_ptr, so an AppContext can be moved but not copied.
 */
#pragma once
// Everything the program hands the shell at start-up.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "trellis/access_authority.h"
#include "trellis/assets.h"
#include "trellis/config.h"

namespace trellis {

struct AppContext {
    AppManifest config;
    PackageDetails packageDetails;
    std::optional<std::vector<std::uint8_t>> appIcon;
    std::optional<RgbaImage> defaultWindowIcon;
    std::optional<RgbaImage> trayIcon;
    AccessAuthority permissionAuthority;
    // May be null; AppManager::onReady calls setup on it only when present.
    std::unique_ptr<AssetProvider> assets;
    std::optional<std::vector<std::string>> globalApiScripts;
};

}  // namespace trellis

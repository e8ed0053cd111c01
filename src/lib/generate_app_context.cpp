#include "lib/generate_app_context.h"

#include "lib/build_values.h"
#include "lib/fatal_stop.h"
#include "lib/window_icon_image.h"
#include "manifest/app_manifest.h"
#include "manifest/permissions/permissions.h"
#include "trellis/semver.h"
#include "trellis/url.h"
#include "trellis/window_icon.h"

namespace quorvane {

trellis::AppContext generateAppContext(EmbeddedAssetSet assets) {
    namespace m = manifest;

    // Identity and the main window.
    trellis::AppManifest config;
    config.displayName = std::string(m::kProductName);
    config.version = std::string(m::kVersion);
    config.identifier = std::string(m::kIdentifier);
    config.appSettings.windows.push_back(m::mainWindow());

    // Security policy; no tray icon, no folder override, switches off.
    config.appSettings.security = m::securityPolicy(cloudOrigin());

    // Build and packaging settings, empty module settings.
    config.buildSettings = m::buildSettings(expectOk(trellis::parseUrl(devServerAddress())));
    config.bundleSettings = m::bundleSettings();
    config.pluginSettings = {};

    trellis::AppContext context;
    context.config = std::move(config);
    context.assets = makeAssetProvider(assets);

    // Default window icon; without a decodable image the window has none.
    context.defaultWindowIcon = trellis::loadDefaultWindowIcon(windowIconImage());

    // Package details.
    context.packageDetails = {std::string(m::kProductName), expectOk(trellis::parseSemVer(m::kVersion)),
                              m::kAuthors, m::kDescription, m::kPackageName};

    // Catalogues, then the stored grants and the file-access global scope;
    // no deny grant and no per-grant scope.
    trellis::CatalogueTable catalogues = m::catalogueTable();
    trellis::ResolvedGrants grants;
    grants.allowGrants = m::allowedGrants(expectOk(trellis::GlobPattern::compile(m::kMainWindowLabel)));
    grants.globalScopes.emplace("fs", m::fsGlobalScope());
    grants.hasAppManifest = false;
    context.permissionAuthority = trellis::AccessAuthority(std::move(catalogues), std::move(grants));
    return context;
}

}  // namespace quorvane

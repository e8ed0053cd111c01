/*
 * Fills the shell's build and bundle settings with this program's values, each starting from its
 * default-constructed state. buildSettings moves the given development server address in and takes
 * the frontend from the "dist" directory; bundleSettings lists five icon files and sets the
 * Windows bundle options, including how the web view runtime is installed.
 */
#include "manifest/app_manifest.h"

namespace quorvane::manifest {

trellis::BuildSettings buildSettings(trellis::Url devServer) {
    trellis::BuildSettings build;
    build.devServerUrl = std::move(devServer);
    build.frontendSource = trellis::FrontendDirectory{"dist"};
    build.removeUnusedCommands = false;
    build.additionalWatchFoldersEnabled = true;
    return build;
}

trellis::BundleSettings bundleSettings() {
    trellis::BundleSettings bundle;
    bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};
    bundle.windows.webViewRuntimeInstall = {trellis::WebViewRuntimeInstall::Mode::DownloadBootstrapper, true, {}};
    bundle.windows.allowDowngrades = false;
    bundle.windows.signWithTsp = true;
    bundle.windows.skipWebviewInstall = false;
    bundle.active = true;
    bundle.createUpdaterArtifacts = false;
    bundle.useLocalToolsDir = false;
    return bundle;
}

}  // namespace quorvane::manifest

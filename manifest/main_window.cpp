/*
 * Builds the main window definition from the shell's defaults: label "main", page index.html, a
 * centred 1380 by 880 size with a 1024 by 700 minimum, dark theme, product-name title.
 */
#include "manifest/app_manifest.h"

namespace quorvane::manifest {

trellis::WindowDefinition mainWindow() {
    trellis::WindowDefinition window;  // the shell's defaults, then this program's values
    window.label = std::string(kMainWindowLabel);
    window.url = {trellis::WindowUrl::Kind::AppPath, "index.html"};
    window.center = true;
    window.width = 1380;
    window.height = 880;
    window.minWidth = 1024;
    window.minHeight = 700;
    window.title = std::string(kProductName);
    window.theme = trellis::Theme::Dark;
    window.backgroundColor = trellis::Color{4, 9, 6, 255};
    return window;
}

}  // namespace quorvane::manifest

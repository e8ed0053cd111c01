#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "trellis/config.h"

namespace trellis {

inline constexpr const char* kWebviewRuntimeFolderVariable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The value the runtime-folder variable must take, or nothing when it is to be
// left alone: only the fixed-runtime mode sets it, to its folder joined to the
// executable's folder (an absolute folder stands alone). No executable path,
// or one without a folder, leaves it alone too.
std::optional<std::string> webviewRuntimeFolder(const WebViewRuntimeInstall& install,
                                                std::optional<std::string_view> executablePath);

}  // namespace trellis

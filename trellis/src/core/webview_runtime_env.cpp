/*
 * Gives a folder only in fixed-runtime mode, with an executable path that has a parent. An
 * absolute fixed path is returned as it is; a relative one is joined to that parent.
 */
#include "core/webview_runtime_env.h"

#include <filesystem>

namespace trellis {

std::optional<std::string> webviewRuntimeFolder(const WebViewRuntimeInstall& install,
                                                std::optional<std::string_view> executablePath) {
    if (install.mode != WebViewRuntimeInstall::Mode::FixedRuntime) return std::nullopt;
    if (!executablePath) return std::nullopt;
    std::filesystem::path folder = std::filesystem::path(*executablePath).parent_path();
    if (folder.empty()) return std::nullopt;
    std::filesystem::path fixed(install.fixedPath);
    if (fixed.is_absolute()) return fixed.string();
    return (folder / fixed).string();
}

}  // namespace trellis

/*
 * Assembles and runs the application. create builds the manager, sets the web view runtime folder
 * variable, makes the back end and initialises the modules. Only then does it make the shell
 * bridge, which needs the finished module list. run hands the bridge to the back end's event loop.
 * onReady, called from that loop, creates the configured windows, sets up assets and runs the
 * setup hook.
 */
#include "shell/app_manager.h"

#include <cstdlib>
#include <filesystem>

#include "core/webview_runtime_env.h"
#include "modules/core_modules.h"

namespace trellis {
namespace {

constexpr std::string_view kSetupFailed = "Failed to setup app";

std::optional<std::string> executablePath() {
    std::error_code ec;
    // The executable path is read through the /proc link. Any error gives no path rather than a
    // failure.
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return path.string();
}

Result<void> applyWebviewRuntimeFolder(const AppManifest& config) {
    auto exe = executablePath();
    auto folder = webviewRuntimeFolder(config.bundleSettings.windows.webViewRuntimeInstall,
                                       exe ? std::optional<std::string_view>(*exe) : std::nullopt);
    // The variable is set only when a folder was derived. No folder leaves the environment
    // unchanged and is not an error.
    if (folder && setenv(kWebviewRuntimeFolderVariable, folder->c_str(), 1) != 0)
        return Error{std::string("failed to set ") + kWebviewRuntimeFolderVariable};
    return success();
}

}  // namespace

AppManager::AppManager(AppContext context, SetupHook setup) : context_(std::move(context)), setup_(std::move(setup)) {}

Result<std::unique_ptr<Application>> AppManager::create(AppContext context, ModuleList extensionModules,
                                                        SetupHook setup, std::string invokeKey) {
    // Uses new rather than make_unique because the constructor is private.
    std::unique_ptr<AppManager> manager(new AppManager(std::move(context), std::move(setup)));
    TRELLIS_TRY(applyWebviewRuntimeFolder(manager->context_.config));
    manager->backend_ = TRELLIS_TRY(makeBackend(manager->context_));
    TRELLIS_TRY(manager->initializeModules(std::move(extensionModules)));
    manager->bridge_ =
        std::make_unique<ShellBridge>(manager->context_, manager->modules_, std::move(invokeKey), manager->channel_);
    return std::unique_ptr<Application>(std::move(manager));
}

Result<void> AppManager::initializeModules(ModuleList extensionModules) {
    // No application menu and no tray icon: the configuration has neither.
    for (auto& module : makeCoreModules(channel_)) {
        // Core modules get no settings entry. Each extension module gets its entry from
        // pluginSettings by name, or null when none is configured.
        TRELLIS_TRY(module->initialize(*this, nullptr));
        modules_.push_back(std::move(module));
    }
    const auto& settings = context_.config.pluginSettings;
    for (auto& module : extensionModules) {
        auto entry = settings.find(std::string(module->name()));
        TRELLIS_TRY(module->initialize(*this, entry == settings.end() ? nullptr : &entry->second));
        modules_.push_back(std::move(module));
    }
    return success();
}

int AppManager::run() {
    return backend_->run(*bridge_, [this] { onReady(); });
}

void AppManager::onReady() {
    for (const auto& definition : context_.config.appSettings.windows)
        if (definition.create) TRELLIS_MUST(backend_->createWindow(definition), kSetupFailed);
    if (context_.assets) context_.assets->setup(*this);
    // Windows are created and assets set up before the hook runs, so the hook can already find
    // windows by label.
    if (setup_) {
        auto hook = std::move(setup_);
        TRELLIS_MUST(hook(*this), kSetupFailed);
    }
}

Window* AppManager::webviewWindow(std::string_view label) { return backend_->findWindow(label); }

}  // namespace trellis

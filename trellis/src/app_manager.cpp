/*
 * Builds and runs the application in stages. create sets the web-view runtime folder in the
 * environment, makes the GTK back end from the manager's context, module list and invoke key, then
 * initialises the core modules and each extension module with its settings entry; it stops at the
 * first error and returns that error. run gives the back end onReady, which opens each definition
 * marked for creation, sets up the asset provider, and calls the setup hook. Any failure during
 * onReady ends the process with status 101.
 */
#include "app_manager.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/webview_runtime_env.h"
#include "modules/core_modules.h"

namespace trellis {
namespace {

// Follows the /proc/self/exe link; any filesystem error gives no path instead of failing.
std::optional<std::string> executablePath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return path.string();
}

// The environment changes only when webviewRuntimeFolder returns a folder. The executable path is
// passed along only when it is known.
Result<void> applyWebviewRuntimeFolder(const AppManifest& config) {
    auto exe = executablePath();
    auto folder = webviewRuntimeFolder(config.bundleSettings.windows.webViewRuntimeInstall,
                                       exe ? std::optional<std::string_view>(*exe) : std::nullopt);
    // setenv is called with overwrite 1, so it replaces any value already there; a nonzero return
    // becomes an error that names the variable.
    if (folder && setenv(kWebviewRuntimeFolderVariable, folder->c_str(), 1) != 0)
        return Error{std::string("failed to set ") + kWebviewRuntimeFolderVariable};
    return success();
}

// Uses the same status 101 as fatalStop but its own prefix. _Exit skips exit handlers and
// destructors, so stderr is flushed by hand first.
[[noreturn]] void failSetup(const std::string& message) {
    std::fprintf(stderr, "Failed to setup app: %s\n", message.c_str());
    std::fflush(stderr);
    std::_Exit(101);
}

}  // namespace

AppManager::AppManager(AppContext context, SetupHook setup, std::string invokeKey)
    : context_(std::move(context)), setup_(std::move(setup)), invokeKey_(std::move(invokeKey)) {}

Result<std::unique_ptr<Application>> AppManager::create(AppContext context,
                                                        std::vector<std::unique_ptr<Plugin>> extensionModules,
                                                        SetupHook setup, std::string invokeKey) {
    std::unique_ptr<AppManager> manager(new AppManager(std::move(context), std::move(setup), std::move(invokeKey)));
    if (auto set = applyWebviewRuntimeFolder(manager->context_.config); !set) return set.error();

    // The module list is still empty when the back end is made; it fills during the loops below.
    auto backend = makeGtkBackend({manager->context_, manager->modules_, manager->invokeKey_});
    if (!backend) return backend.error();
    manager->backend_ = std::move(backend).value();

    // No application menu and no tray icon: the configuration has neither.
    for (auto& module : makeCoreModules()) {
        // Core modules get null settings and are initialised before every extension module. An
        // error here returns at once and drops the half-built manager.
        if (auto init = module->initialize(*manager, nullptr); !init) return init.error();
        manager->modules_.push_back(std::move(module));
    }
    const auto& settings = manager->context_.config.pluginSettings;
    for (auto& module : extensionModules) {
        auto entry = settings.find(std::string(module->name()));
        // Settings are looked up by module name. For example, an "fs" module with no "fs" entry
        // receives a null pointer.
        const nlohmann::json* moduleSettings = entry == settings.end() ? nullptr : &entry->second;
        if (auto init = module->initialize(*manager, moduleSettings); !init) return init.error();
        manager->modules_.push_back(std::move(module));
    }
    return std::unique_ptr<Application>(std::move(manager));
}

int AppManager::run() {
    return backend_->run([this] { onReady(); });
}

void AppManager::onReady() {
    for (const auto& definition : context_.config.appSettings.windows) {
        if (!definition.create) continue;
        // The first window that fails to be created stops the process, so later definitions are
        // never opened.
        if (auto created = backend_->createWindow(definition); !created) failSetup(created.error().message);
    }
    if (context_.assets) context_.assets->setup(*this);
    if (setup_) {
        // The hook is moved out before it is called, which leaves setup_ empty; a later onReady
        // would therefore skip it.
        auto hook = std::move(setup_);
        if (auto done = hook(*this); !done) failSetup(done.error().message);
    }
}

Window* AppManager::webviewWindow(std::string_view label) { return backend_->findWindow(label); }

}  // namespace trellis

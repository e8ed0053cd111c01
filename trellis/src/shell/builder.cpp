/*
 * Builder collects extension modules, a setup hook and a random invoke key, then hands all of them
 * to AppManager::create when built.
 */
#include "trellis/builder.h"

#include <algorithm>
#include <array>

#include "shell/app_manager.h"
#include "core/os_random.h"
#include "core/z85.h"

namespace trellis {

namespace {
constexpr std::array<std::string_view, 2> kReservedModuleNames = {"core", "trellis"};
}

Builder Builder::makeDefault() {
    Builder builder;
    // Sixteen random bytes, Z85-encoded, become the invoke key later given to the shell bridge.
    // Sixteen is a multiple of four, so the encode result is dereferenced without a check.
    std::array<std::uint8_t, 16> key{};
    osRandomBytes(key);
    builder.invokeKey_ = *z85Encode(key);
    builder.setup_ = [](App&) { return success(); };
    return builder;
}

Result<void> Builder::addModule(std::unique_ptr<Module> module) {
    std::string_view name = module->name();
    if (std::find(kReservedModuleNames.begin(), kReservedModuleNames.end(), name) != kReservedModuleNames.end())
        return Error{"plugin name `" + std::string(name) + "` is reserved"};
    // A module whose name was already added replaces the earlier one, and the newest goes at the
    // end. The names "core" and "trellis" are refused before this point.
    std::erase_if(modules_, [&](const std::unique_ptr<Module>& existing) { return existing->name() == name; });
    modules_.push_back(std::move(module));
    return success();
}

void Builder::setup(SetupHook hook) { setup_ = std::move(hook); }

Result<std::unique_ptr<Application>> Builder::build(AppContext context) && {
    return AppManager::create(std::move(context), std::move(modules_), std::move(setup_), std::move(invokeKey_));
}

}  // namespace trellis

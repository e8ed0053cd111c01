/*
 * Implements the "app" command module, which reports the application's version, display name and
 * identifier, the shell's own version, and fixed answers about packaging and multiple windows.
 * Version and name prefer the config's value and fall back to the package details. Listener
 * registrations are kept as document and event pairs in a set. documentGone drops a document's
 * pairs when that document goes.
 */
#include "modules/core_modules.h"

#include <set>
#include <utility>

#include "trellis/call_site.h"
#include "modules/args.h"
#include "modules/command_module.h"

namespace trellis {
namespace {

class AppModule final : public CommandModule {
public:
    AppModule() : CommandModule("app") {
        onSync("version", [](const Invocation& call) -> Result<nlohmann::json> {
            const auto& config = call.site.platform.context().config;
            // A version set in the config wins; otherwise the package's SemVer is written out,
            // e.g. major 1, minor 4, patch 0 gives "1.4.0".
            if (config.version) return nlohmann::json(*config.version);
            return nlohmann::json(semverText(call.site.platform.context().packageDetails.version));
        });
        onSync("name", [](const Invocation& call) -> Result<nlohmann::json> {
            const auto& context = call.site.platform.context();
            // When the config gives no display name, the package name is reported.
            return nlohmann::json(context.config.displayName.value_or(context.packageDetails.name));
        });
        onSync("identifier", [](const Invocation& call) -> Result<nlohmann::json> {
            return nlohmann::json(call.site.platform.context().config.identifier);
        });
        onSync("trellis_version", [](const Invocation&) -> Result<nlohmann::json> {
            return nlohmann::json(std::string(kTrellisVersion));
        });
        // Run from a build or an unpacked folder: no package format to report.
        onSync("bundle_type", [](const Invocation&) -> Result<nlohmann::json> { return nlohmann::json(nullptr); });
        onSync("supports_multiple_windows",
               [](const Invocation&) -> Result<nlohmann::json> { return nlohmann::json(true); });
        onSync("register_listener", [this](const Invocation& call) -> Result<nlohmann::json> {
            auto event = TRELLIS_TRY(arg<std::string>(call.args, "event"));
            // The set ignores a second registration of the same document and event, so registering
            // twice and then removing once leaves none.
            listeners_.insert({call.site.document, event});
            return nlohmann::json(nullptr);
        });
        onSync("remove_listener", [this](const Invocation& call) -> Result<nlohmann::json> {
            auto event = TRELLIS_TRY(arg<std::string>(call.args, "event"));
            // Erasing a pair that was never registered changes nothing, so the command answers
            // null either way.
            listeners_.erase({call.site.document, event});
            return nlohmann::json(nullptr);
        });
    }

    void documentGone(DocumentId document) override {
        // Drops every registration of the gone document, so none outlives it.
        std::erase_if(listeners_, [document](const auto& listener) { return listener.first == document; });
    }

private:
    static std::string semverText(const SemVer& v) {
        return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
    }
    // No app-level event (such as a back button) exists on this desktop; the
    // registrations are kept, for as long as their documents, so removal
    // answers consistently.
    std::set<std::pair<DocumentId, std::string>> listeners_;
};

}  // namespace

std::unique_ptr<Module> makeAppModule() { return std::make_unique<AppModule>(); }

}  // namespace trellis

// The catalogues of the extension modules deep-link, dialog, notification and shell.
#include "manifest/permissions/catalogue_parts.h"

namespace quorvane::manifest {
namespace {

using Name = std::string_view;

// The command list and the default set go together to ruleFormedCatalogue; the deep-link default
// set names the single identifier allow-get-current.
constexpr Name kDeepLinkCommands[] = {"get_current", "is_registered", "register", "unregister"};
constexpr Name kDeepLinkDefault[] = {"allow-get-current"};

constexpr Name kDialogCommands[] = {"message", "open", "save"};
constexpr Name kDialogDefault[] = {"allow-message", "allow-save", "allow-open"};

// Dialog rules named after the page's ask and confirm calls; both act on "message".
struct ExtraRule {
    // The name the page uses for the rule.
    Name identifier;
    // True puts the command in commandsAllow, false in commandsDeny.
    bool allows;
    // The one command the rule covers.
    Name command;
};
// Each entry becomes a one-command rule added after the catalogue is formed, so ask and confirm,
// allowed or denied, all resolve to the message command.
constexpr ExtraRule kDialogExtraRules[] = {
    {"allow-ask", true, "message"},
    {"allow-confirm", true, "message"},
    {"deny-ask", false, "message"},
    {"deny-confirm", false, "message"},
};

constexpr Name kNotificationCommands[] = {
    "batch",
    "cancel",
    "check_permissions",
    "create_channel",
    "delete_channel",
    "get_active",
    "get_pending",
    "is_permission_granted",
    "list_channels",
    "notify",
    "permission_state",
    "register_action_types",
    "register_listener",
    "remove_active",
    "remove_listener",
    "request_permission",
    "show",
};
// Holds one allow- identifier for each of the 17 commands, with underscores turned into hyphens,
// in an order of its own rather than the alphabetical order of the command list.
constexpr Name kNotificationDefault[] = {
    "allow-is-permission-granted",
    "allow-request-permission",
    "allow-notify",
    "allow-register-action-types",
    "allow-register-listener",
    "allow-remove-listener",
    "allow-cancel",
    "allow-get-pending",
    "allow-remove-active",
    "allow-get-active",
    "allow-check-permissions",
    "allow-show",
    "allow-batch",
    "allow-list-channels",
    "allow-delete-channel",
    "allow-create-channel",
    "allow-permission-state",
};

constexpr Name kShellCommands[] = {"execute", "kill", "open", "spawn", "stdin_write"};
// Only allow-open is granted by default; execute, kill, spawn and stdin_write need an explicit
// grant.
constexpr Name kShellDefault[] = {"allow-open"};

}  // namespace

trellis::PermissionManifest deepLinkCatalogue() { return ruleFormedCatalogue(kDeepLinkCommands, kDeepLinkDefault); }

trellis::PermissionManifest dialogCatalogue() {
    auto catalogue = ruleFormedCatalogue(kDialogCommands, kDialogDefault);
    for (const auto& extra : kDialogExtraRules) {
        trellis::PermissionRule rule{.identifier = std::string(extra.identifier)};
        (extra.allows ? rule.commandsAllow : rule.commandsDeny).emplace_back(extra.command);
        // This runs after ruleFormedCatalogue, so these rules sit beside the rules formed from the
        // three commands.
        catalogue.permissions.insert(std::move(rule));
    }
    return catalogue;
}

trellis::PermissionManifest notificationCatalogue() {
    return ruleFormedCatalogue(kNotificationCommands, kNotificationDefault);
}

trellis::PermissionManifest shellCatalogue() { return ruleFormedCatalogue(kShellCommands, kShellDefault); }

}  // namespace quorvane::manifest

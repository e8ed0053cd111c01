// The catalogue "core" and the catalogues of the core modules app, event,
// image, menu, path, resources and tray: rule-formed rules only.
#include "manifest/permissions/catalogue_parts.h"

namespace quorvane::manifest {
namespace {

using Name = std::string_view;

// The nine core default sets, in the order "core" names them.
constexpr Name kCoreDefault[] = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default",
};

// Commands as a page calls them, with underscores; ruleFormedCatalogue makes "allow-X" and
// "deny-X" for each one with hyphens, so "set_app_theme" yields "allow-set-app-theme" and
// "deny-set-app-theme".
constexpr Name kAppCommands[] = {
    "app_hide",
    "app_show",
    "bundle_type",
    "default_window_icon",
    "exit",
    "fetch_data_store_identifiers",
    "identifier",
    "name",
    "register_listener",
    "remove_data_store",
    "remove_listener",
    "set_app_theme",
    "set_dock_visibility",
    "supports_multiple_windows",
    "trellis_version",  // reports the shell's own version
    "version",
};
// Default members name rules in their hyphen form. Only half of the app commands are allowed by
// default: exit, app_hide, set_app_theme and the others have rules but are not in this set. The
// eight listed match the eight "plugin:app|" rows of the allowed grants.
constexpr Name kAppDefault[] = {
    "allow-version",     "allow-name",           "allow-trellis-version",
    "allow-identifier",  "allow-bundle-type",    "allow-register-listener",
    "allow-remove-listener", "allow-supports-multiple-windows",
};

// Four commands, each of which is allowed by the default set below.
constexpr Name kEventCommands[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr Name kEventDefault[] = {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"};

// Every image command also appears in the image default set, as "allow-new" for "new" and
// "allow-from-bytes" for "from_bytes".
constexpr Name kImageCommands[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr Name kImageDefault[] = {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"};

// Kept in ascending byte order; the default set below lists the same commands in a different
// order.
constexpr Name kMenuCommands[] = {
    "append",
    "create_default",
    "get",
    "insert",
    "is_checked",
    "is_enabled",
    "items",
    "new",
    "popup",
    "prepend",
    "remove",
    "remove_at",
    "set_accelerator",
    "set_as_app_menu",
    "set_as_help_menu_for_nsapp",
    "set_as_window_menu",
    "set_as_windows_menu_for_nsapp",
    "set_checked",
    "set_enabled",
    "set_icon",
    "set_text",
    "text",
};
// One allow rule for each menu command above, so by default every menu command is allowed and no
// deny rule is used.
constexpr Name kMenuDefault[] = {
    "allow-new",
    "allow-append",
    "allow-prepend",
    "allow-insert",
    "allow-remove",
    "allow-remove-at",
    "allow-items",
    "allow-get",
    "allow-popup",
    "allow-create-default",
    "allow-set-as-app-menu",
    "allow-set-as-window-menu",
    "allow-text",
    "allow-set-text",
    "allow-is-enabled",
    "allow-set-enabled",
    "allow-set-accelerator",
    "allow-set-as-windows-menu-for-nsapp",
    "allow-set-as-help-menu-for-nsapp",
    "allow-is-checked",
    "allow-set-checked",
    "allow-set-icon",
};

// Each path command's allow rule is also listed in the path default set below.
constexpr Name kPathCommands[] = {
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory",
};
constexpr Name kPathDefault[] = {
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute",
};

// A single command, so this catalogue holds exactly two rules: "allow-close" and "deny-close".
constexpr Name kResourcesCommands[] = {"close"};
constexpr Name kResourcesDefault[] = {"allow-close"};

// Every tray command also appears in the tray default set below, listed there in a different
// order.
constexpr Name kTrayCommands[] = {
    "get_by_id",
    "new",
    "remove_by_id",
    "set_icon",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_menu",
    "set_show_menu_on_left_click",
    "set_temp_dir_path",
    "set_title",
    "set_tooltip",
    "set_visible",
};
constexpr Name kTrayDefault[] = {
    "allow-new",
    "allow-get-by-id",
    "allow-remove-by-id",
    "allow-set-icon",
    "allow-set-menu",
    "allow-set-tooltip",
    "allow-set-title",
    "allow-set-visible",
    "allow-set-temp-dir-path",
    "allow-set-icon-as-template",
    "allow-set-icon-with-as-template",
    "allow-set-show-menu-on-left-click",
};

}  // namespace

// Core passes no commands, so its catalogue has no rules of its own, only a default set naming the
// module default sets in kCoreDefault.
trellis::PermissionManifest coreCatalogue() { return ruleFormedCatalogue({}, kCoreDefault); }
// Each builder pairs one command list with its default list; the rules come from the command list
// and the default set from the default list.
trellis::PermissionManifest appCatalogue() { return ruleFormedCatalogue(kAppCommands, kAppDefault); }
trellis::PermissionManifest eventCatalogue() { return ruleFormedCatalogue(kEventCommands, kEventDefault); }
trellis::PermissionManifest imageCatalogue() { return ruleFormedCatalogue(kImageCommands, kImageDefault); }
trellis::PermissionManifest menuCatalogue() { return ruleFormedCatalogue(kMenuCommands, kMenuDefault); }
trellis::PermissionManifest pathCatalogue() { return ruleFormedCatalogue(kPathCommands, kPathDefault); }
trellis::PermissionManifest resourcesCatalogue() {
    return ruleFormedCatalogue(kResourcesCommands, kResourcesDefault);
}
trellis::PermissionManifest trayCatalogue() { return ruleFormedCatalogue(kTrayCommands, kTrayDefault); }

}  // namespace quorvane::manifest

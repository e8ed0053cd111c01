// The stored allowed grants: every identifier that a page of the local origin
// in window "main" may call, with its number of grants. Two grants of one
// identifier are alike; both are kept.
#include <string_view>

#include "manifest/app_manifest.h"
#include "manifest/permissions/permissions.h"

namespace quorvane::manifest {
namespace {

// One row per callable identifier. The rows are kept in ascending byte order so that allowedGrants
// can insert each one with a hint at the table's end, where it belongs when the order holds.
struct GrantedCommand {
    // The full identifier as a page calls it, "plugin:" then the module, '|' and the command, with
    // the command's underscores kept as written, unlike the hyphenated rule identifiers built by
    // addNamingRules (for example "plugin:event|emit_to" here against "allow-emit-to" there).
    std::string_view identifier;
    // How many alike grants to build for the identifier: 2 for every window row and for
    // read_text_file_lines_next, 1 for all others. It must not be negative, since allowedGrants
    // casts it to size_t to size a vector.
    int grants;
};
// In ascending byte order of the identifiers.
constexpr GrantedCommand kGrantedCommands[] = {
    {"plugin:app|bundle_type",                    1},
    {"plugin:app|identifier",                     1},
    {"plugin:app|name",                           1},
    {"plugin:app|register_listener",              1},
    {"plugin:app|remove_listener",                1},
    {"plugin:app|supports_multiple_windows",      1},
    {"plugin:app|trellis_version",                1},
    {"plugin:app|version",                        1},
    {"plugin:deep-link|get_current",              1},
    {"plugin:dialog|message",                     1},
    {"plugin:dialog|open",                        1},
    {"plugin:dialog|save",                        1},
    {"plugin:event|emit",                         1},
    {"plugin:event|emit_to",                      1},
    {"plugin:event|listen",                       1},
    {"plugin:event|unlisten",                     1},
    {"plugin:fs|exists",                          1},
    {"plugin:fs|mkdir",                           1},
    {"plugin:fs|read_dir",                        1},
    {"plugin:fs|read_file",                       1},
    {"plugin:fs|read_text_file",                  1},
    {"plugin:fs|read_text_file_lines",            1},
    {"plugin:fs|read_text_file_lines_next",       2},
    {"plugin:image|from_bytes",                   1},
    {"plugin:image|from_path",                    1},
    {"plugin:image|new",                          1},
    {"plugin:image|rgba",                         1},
    {"plugin:image|size",                         1},
    {"plugin:menu|append",                        1},
    {"plugin:menu|create_default",                1},
    {"plugin:menu|get",                           1},
    {"plugin:menu|insert",                        1},
    {"plugin:menu|is_checked",                    1},
    {"plugin:menu|is_enabled",                    1},
    {"plugin:menu|items",                         1},
    {"plugin:menu|new",                           1},
    {"plugin:menu|popup",                         1},
    {"plugin:menu|prepend",                       1},
    {"plugin:menu|remove",                        1},
    {"plugin:menu|remove_at",                     1},
    {"plugin:menu|set_accelerator",               1},
    {"plugin:menu|set_as_app_menu",               1},
    {"plugin:menu|set_as_help_menu_for_nsapp",    1},
    {"plugin:menu|set_as_window_menu",            1},
    {"plugin:menu|set_as_windows_menu_for_nsapp", 1},
    {"plugin:menu|set_checked",                   1},
    {"plugin:menu|set_enabled",                   1},
    {"plugin:menu|set_icon",                      1},
    {"plugin:menu|set_text",                      1},
    {"plugin:menu|text",                          1},
    {"plugin:notification|batch",                 1},
    {"plugin:notification|cancel",                1},
    {"plugin:notification|check_permissions",     1},
    {"plugin:notification|create_channel",        1},
    {"plugin:notification|delete_channel",        1},
    {"plugin:notification|get_active",            1},
    {"plugin:notification|get_pending",           1},
    {"plugin:notification|is_permission_granted", 1},
    {"plugin:notification|list_channels",         1},
    {"plugin:notification|notify",                1},
    {"plugin:notification|permission_state",      1},
    {"plugin:notification|register_action_types", 1},
    {"plugin:notification|register_listener",     1},
    {"plugin:notification|remove_active",         1},
    {"plugin:notification|remove_listener",       1},
    {"plugin:notification|request_permission",    1},
    {"plugin:notification|show",                  1},
    {"plugin:path|basename",                      1},
    {"plugin:path|dirname",                       1},
    {"plugin:path|extname",                       1},
    {"plugin:path|is_absolute",                   1},
    {"plugin:path|join",                          1},
    {"plugin:path|normalize",                     1},
    {"plugin:path|resolve",                       1},
    {"plugin:path|resolve_directory",             1},
    {"plugin:resources|close",                    1},
    {"plugin:shell|open",                         1},
    {"plugin:tray|get_by_id",                     1},
    {"plugin:tray|new",                           1},
    {"plugin:tray|remove_by_id",                  1},
    {"plugin:tray|set_icon",                      1},
    {"plugin:tray|set_icon_as_template",          1},
    {"plugin:tray|set_icon_with_as_template",     1},
    {"plugin:tray|set_menu",                      1},
    {"plugin:tray|set_show_menu_on_left_click",   1},
    {"plugin:tray|set_temp_dir_path",             1},
    {"plugin:tray|set_title",                     1},
    {"plugin:tray|set_tooltip",                   1},
    {"plugin:tray|set_visible",                   1},
    {"plugin:webview|get_all_webviews",           1},
    {"plugin:webview|internal_toggle_devtools",   1},
    {"plugin:webview|webview_position",           1},
    {"plugin:webview|webview_size",               1},
    {"plugin:window|activity_name",               2},
    {"plugin:window|available_monitors",          2},
    {"plugin:window|current_monitor",             2},
    {"plugin:window|cursor_position",             2},
    {"plugin:window|get_all_windows",             2},
    {"plugin:window|inner_position",              2},
    {"plugin:window|inner_size",                  2},
    {"plugin:window|internal_toggle_maximize",    2},
    {"plugin:window|is_always_on_top",            2},
    {"plugin:window|is_closable",                 2},
    {"plugin:window|is_decorated",                2},
    {"plugin:window|is_enabled",                  2},
    {"plugin:window|is_focused",                  2},
    {"plugin:window|is_fullscreen",               2},
    {"plugin:window|is_maximizable",              2},
    {"plugin:window|is_maximized",                2},
    {"plugin:window|is_minimizable",              2},
    {"plugin:window|is_minimized",                2},
    {"plugin:window|is_resizable",                2},
    {"plugin:window|is_visible",                  2},
    {"plugin:window|monitor_from_point",          2},
    {"plugin:window|outer_position",              2},
    {"plugin:window|outer_size",                  2},
    {"plugin:window|primary_monitor",             2},
    {"plugin:window|scale_factor",                2},
    {"plugin:window|scene_identifier",            2},
    {"plugin:window|theme",                       2},
    {"plugin:window|title",                       2},
};

}  // namespace

// Turns the stored rows into a grant table keyed by identifier. Every grant it builds differs from
// a default-constructed CommandGrant only in holding one copy of the given window pattern; no
// other field is set here. For example, the row {"plugin:window|title", 2} becomes the entry
// "plugin:window|title" mapped to two grants, each with windowPatterns {mainWindow}, while
// {"plugin:dialog|message", 1} maps to a single such grant. The caller chooses the pattern, so the
// same rows can be bound to any window.
trellis::GrantTable allowedGrants(const trellis::GlobPattern& mainWindow) {
    trellis::GrantTable table;
    for (const auto& row : kGrantedCommands) {
        // Value-initialised grants, row.grants of them; a count of 1 gives a one-element vector,
        // never an empty one for the rows above.
        std::vector<trellis::CommandGrant> grants(static_cast<std::size_t>(row.grants));
        // Each grant receives its own copy of the pattern, pushed after whatever default patterns
        // the grant already holds.
        for (auto& grant : grants) grant.windowPatterns.push_back(mainWindow);
        // The identifier is copied into an owned string because the key must outlive nothing but
        // the table, while row.identifier points into static storage; the grants are moved in, not
        // copied. The end() hint matches the ascending row order, so each insert lands after the
        // previous one.
        table.emplace_hint(table.end(), std::string(row.identifier), std::move(grants));
    }
    // The table is returned by value; nothing is kept here, so each call builds a fresh table from
    // the rows.
    return table;
}

}  // namespace quorvane::manifest

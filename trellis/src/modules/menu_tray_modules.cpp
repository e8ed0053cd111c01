#include <initializer_list>

#include "core/bridge_texts.h"
#include "modules/core_modules.h"

namespace trellis {
namespace {

// A module whose every command answers that this desktop does not offer it.
class UnavailableModule final : public CommandModule {
public:
    UnavailableModule(std::string name, std::initializer_list<const char*> commands) : CommandModule(name) {
        for (const char* command : commands) {
            const std::string identifier = "plugin:" + name + "|" + command;
            onSync(command, [identifier](const Invocation&) -> Result<nlohmann::json> {
                return Error{texts::fill(texts::kNotOnThisPlatform, identifier)};
            });
        }
    }
};

}  // namespace

// The window holds its web view alone (no menu bar to attach to) and GTK 3
// offers no status-area icon that current desktops still show.
std::unique_ptr<Plugin> makeMenuModule() {
    return std::make_unique<UnavailableModule>(
        "menu", std::initializer_list<const char*>{
                    "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                    "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
                    "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
                    "set_checked", "set_enabled", "set_icon", "set_text", "text"});
}

std::unique_ptr<Plugin> makeTrayModule() {
    return std::make_unique<UnavailableModule>(
        "tray", std::initializer_list<const char*>{"get_by_id", "new", "remove_by_id", "set_icon",
                                                   "set_icon_as_template", "set_icon_with_as_template", "set_menu",
                                                   "set_show_menu_on_left_click", "set_temp_dir_path", "set_title",
                                                   "set_tooltip", "set_visible"});
}

}  // namespace trellis

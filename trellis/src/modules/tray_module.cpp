#include "modules/core_modules.h"

namespace trellis {
namespace {

// GTK 3 offers no status-area icon that current desktops still show.
class TrayModule final : public CommandModule {
public:
    TrayModule() : CommandModule("tray") {
        unavailable({"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                     "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
                     "set_title", "set_tooltip", "set_visible"});
    }
};

}  // namespace

std::unique_ptr<Module> makeTrayModule() { return std::make_unique<TrayModule>(); }

}  // namespace trellis

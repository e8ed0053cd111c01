/*
 * Pops up a menu at the pointer and reports, through done, the id of the activated entry, or
 * nullopt when the menu is dismissed. Each item keeps its entry id and, on activation, writes it
 * into the PopupState the menu owns. The menu's "deactivate" then schedules an idle callback that
 * reads the state, destroys the menu (which frees the state) and calls done.
 */
#include "gtk/gtk_platform.h"

#include <memory>

namespace trellis {
namespace {

using Done = std::function<void(std::optional<std::string>)>;

constexpr const char* kStateKey = "trellis-popup-state";

// What one popped-up menu waits for: an activation, then its closing.
struct PopupState {
    Done done;
    std::optional<std::string> chosen;
};

GtkWidget* menuItem(const MenuEntry& entry, PopupState* state) {
    // Separators carry no id and no handler, so they can never be the answer.
    if (entry.separator) return gtk_separator_menu_item_new();
    GtkWidget* item = entry.checked ? gtk_check_menu_item_new_with_label(entry.text.c_str())
                                    : gtk_menu_item_new_with_label(entry.text.c_str());
    if (entry.checked) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), *entry.checked);
    gtk_widget_set_sensitive(item, entry.enabled);
    if (entry.accelerator) {
        guint key = 0;
        GdkModifierType mods{};
        // If the accelerator cannot be parsed, key stays 0 and no accelerator is shown.
        gtk_accelerator_parse(entry.accelerator->c_str(), &key, &mods);
        if (key) gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), key, mods);
    }
    // The item owns its copy of the id, which is freed along with it.
    g_object_set_data_full(G_OBJECT(item), "trellis-id", g_strdup(entry.id.c_str()), g_free);
    g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer data) {
                         // When more than one activation arrives, the last one overwrites the
                         // earlier choice.
                         static_cast<PopupState*>(data)->chosen =
                             static_cast<const char*>(g_object_get_data(G_OBJECT(activated), "trellis-id"));
                     }),
                     state);
    return item;
}

}  // namespace

void GtkPlatform::popupMenu(PlatformWindow& parent, std::vector<MenuEntry> entries, Done done) {
    GtkWidget* menu = gtk_menu_new();
    // The menu owns what it waits for; destroying the menu frees it.
    auto owned = std::make_unique<PopupState>(std::move(done), std::nullopt);
    PopupState* state = owned.get();
    g_object_set_data_full(G_OBJECT(menu), kStateKey, giveUserData(std::move(owned)), destroyUserData<PopupState>);
    for (const auto& entry : entries) gtk_menu_shell_append(GTK_MENU_SHELL(menu), menuItem(entry, state));
    // The menu is attached only when the parent is one of this platform's windows.
    if (GtkWindow* window = gtkWindowOf(parent)) gtk_menu_attach_to_widget(GTK_MENU(menu), GTK_WIDGET(window), nullptr);
    // "activate" of an item comes before the menu's "deactivate" settles; answer once it is idle.
    g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer) {
                         g_idle_add(
                             [](gpointer m) -> gboolean {
                                 auto* s = static_cast<PopupState*>(g_object_get_data(G_OBJECT(m), kStateKey));
                                 // done is moved out and chosen is copied before the menu is
                                 // destroyed, because destroying it frees s.
                                 Done answer = std::move(s->done);
                                 std::optional<std::string> chosen = s->chosen;
                                 gtk_widget_destroy(GTK_WIDGET(m));
                                 answer(chosen);
                                 return G_SOURCE_REMOVE;
                             },
                             shell);
                     }),
                     nullptr);
    gtk_widget_show_all(menu);
    gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
}

}  // namespace trellis

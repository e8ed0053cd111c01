/*
 * Implements the "menu" commands over Menu resources kept in the call site's resource table.
 * Commands that act on an existing menu go through withMenu, which resolves "rid" first.
 * Item-level commands add a lookup of the entry by "id" through item, and setter adds reading one
 * typed argument. New entries are parsed by entryFrom and numbered from the module-wide serial_
 * counter, so default ids stay distinct across all menus one module instance builds. Popup replies
 * asynchronously, once the platform reports a choice.
 */
#include <algorithm>

#include "trellis/call_site.h"
#include "modules/args.h"
#include "modules/core_modules.h"

namespace trellis {
namespace {

// A menu pages build by resource id and pop up at the pointer. Submenus and
// icons are not offered.
struct Menu {
    // Entries in display order; the positions used by insert and remove_at index this vector.
    std::vector<MenuEntry> entries;
};

// A bare "Separator" string becomes a separator with id "separator-<serial>"; any other item must
// be an object with "text", and its optional fields must have the right type when present.
Result<MenuEntry> entryFrom(const nlohmann::json& itemJson, std::size_t serial) {
    MenuEntry entry;
    if (itemJson == "Separator") {
        entry.separator = true;
        entry.id = "separator-" + std::to_string(serial);
        return entry;
    }
    auto text = TRELLIS_TRY(arg<std::string>(itemJson, "text"));
    auto id = optionalArg<std::string>(itemJson, "id");
    auto enabled = optionalArg<bool>(itemJson, "enabled");
    auto checked = optionalArg<bool>(itemJson, "checked");
    auto accelerator = optionalArg<std::string>(itemJson, "accelerator");
    // Each optional field yields an error for a bad value, or an empty optional when absent; any
    // error rejects the item.
    if (!id || !enabled || !checked || !accelerator) return Error{"invalid args `items`: malformed menu item"};
    if (argAt(itemJson, "items")) return Error{"submenus are not available on this platform"};
    entry.text = text;
    // With serial 3 and no "id", the id is "item-3"; enabled defaults to true, while checked stays
    // empty unless given, which makes the entry a Normal item.
    entry.id = id.value().value_or("item-" + std::to_string(serial));
    entry.enabled = enabled.value().value_or(true);
    entry.checked = checked.value();
    entry.accelerator = accelerator.value();
    return entry;
}

nlohmann::json describe(const MenuEntry& e) {
    if (e.separator) return {{"id", e.id}, {"kind", "Separator"}};
    // kind is Check whenever checked holds a value, even false, and only then is "checked"
    // reported.
    nlohmann::json item{{"id", e.id}, {"text", e.text}, {"enabled", e.enabled}, {"kind", e.checked ? "Check" : "Normal"}};
    if (e.checked) item["checked"] = *e.checked;
    if (e.accelerator) item["accelerator"] = *e.accelerator;
    return item;
}

class MenuModule final : public CommandModule {
public:
    MenuModule() : CommandModule("menu") {
        onSync("new", [this](const Invocation& call) -> Result<nlohmann::json> {
            Menu menu;
            TRELLIS_TRY(addItems(call.args, menu, menu.entries.size()));
            return nlohmann::json(call.site.resources.add(std::move(menu)));
        });
        // Append inserts at the current end, and prepend inserts at index 0.
        withMenu("append", [this](const Invocation& call, Menu& menu) { return addItems(call.args, menu, menu.entries.size()); });
        withMenu("prepend", [this](const Invocation& call, Menu& menu) { return addItems(call.args, menu, 0); });
        withMenu("insert", [this](const Invocation& call, Menu& menu) -> Result<nlohmann::json> {
            auto position = TRELLIS_TRY(arg<std::uint64_t>(call.args, "position"));
            // Positions past the end are clamped: position 10 on a three-entry menu appends.
            return addItems(call.args, menu, std::min<std::size_t>(position, menu.entries.size()));
        });
        withMenu("items", [](const Invocation&, Menu& menu) -> Result<nlohmann::json> {
            nlohmann::json items = nlohmann::json::array();
            for (const auto& e : menu.entries) items.push_back(describe(e));
            return items;
        });
        withMenu("get", [](const Invocation& call, Menu& menu) -> Result<nlohmann::json> {
            auto entry = find(call, menu);
            // Unlike the item commands, an unknown id here answers null instead of an error.
            return entry ? describe(*entry.value()) : nlohmann::json(nullptr);
        });
        withMenu("remove", [](const Invocation& call, Menu& menu) -> Result<nlohmann::json> {
            auto entry = TRELLIS_TRY(find(call, menu));
            // find returns a pointer into entries, so its offset from data() is the index to
            // erase.
            menu.entries.erase(menu.entries.begin() + (entry - menu.entries.data()));
            return nlohmann::json(nullptr);
        });
        withMenu("remove_at", [](const Invocation& call, Menu& menu) -> Result<nlohmann::json> {
            auto position = TRELLIS_TRY(arg<std::uint64_t>(call.args, "position"));
            // An out-of-range position is not an error; it removes nothing and answers null.
            if (position >= menu.entries.size()) return nlohmann::json(nullptr);
            auto removed = describe(menu.entries[position]);
            menu.entries.erase(menu.entries.begin() + static_cast<std::ptrdiff_t>(position));
            return removed;
        });
        item("text", [](const Invocation&, MenuEntry& e) -> Result<nlohmann::json> { return nlohmann::json(e.text); });
        item("is_enabled", [](const Invocation&, MenuEntry& e) -> Result<nlohmann::json> { return nlohmann::json(e.enabled); });
        item("is_checked", [](const Invocation&, MenuEntry& e) -> Result<nlohmann::json> {
            return nlohmann::json(e.checked.value_or(false));
        });
        setter<std::string>("set_text", "text", [](MenuEntry& e, std::string v) { e.text = std::move(v); });
        setter<bool>("set_enabled", "enabled", [](MenuEntry& e, bool v) { e.enabled = v; });
        // Only check items change; setting checked on a Normal item leaves it Normal and still
        // answers null.
        setter<bool>("set_checked", "checked", [](MenuEntry& e, bool v) { if (e.checked) e.checked = v; });
        setter<std::string>("set_accelerator", "accelerator", [](MenuEntry& e, std::string v) { e.accelerator = std::move(v); });
        on("popup", [](const Invocation& call, Reply reply) {
            auto rid = arg<std::uint64_t>(call.args, "rid");
            if (!rid) return reply(rid.error());
            auto menu = call.site.resources.get<Menu>(rid.value());
            if (!menu) return reply(menu.error());
            // The reply is moved into the callback, so the call completes only when the platform
            // reports back, with the chosen id, or null when it reports none.
            call.site.platform.popupMenu(call.site.window, menu.value()->entries,
                                         [reply = std::move(reply)](std::optional<std::string> chosen) {
                                             reply(chosen ? nlohmann::json(*chosen) : nlohmann::json(nullptr));
                                         });
        });
        // The window holds its web view alone (no menu bar to attach to), the
        // application and help menus belong to another desktop, and GTK 3 no
        // longer shows icons in menu items.
        unavailable({"create_default", "set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_window_menu",
                     "set_as_windows_menu_for_nsapp", "set_icon"});
    }

private:
    using MenuRule = std::function<Result<nlohmann::json>(const Invocation&, Menu&)>;
    using ItemRule = std::function<Result<nlohmann::json>(const Invocation&, MenuEntry&)>;

    void withMenu(std::string command, MenuRule rule) {
        // A missing or bad "rid", or a failed lookup, ends the command before rule runs.
        onSync(std::move(command), [rule = std::move(rule)](const Invocation& call) -> Result<nlohmann::json> {
            auto rid = TRELLIS_TRY(arg<std::uint64_t>(call.args, "rid"));
            auto menu = TRELLIS_TRY(call.site.resources.get<Menu>(rid));
            return rule(call, *menu);
        });
    }
    void item(std::string command, ItemRule rule) {
        withMenu(std::move(command), [rule = std::move(rule)](const Invocation& call, Menu& menu) -> Result<nlohmann::json> {
            // Unknown ids fail with "menu item not found".
            auto entry = TRELLIS_TRY(find(call, menu));
            return rule(call, *entry);
        });
    }
    template <class T>
    void setter(std::string command, std::string field, void (*apply)(MenuEntry&, T)) {
        item(std::move(command), [field, apply](const Invocation& call, MenuEntry& e) -> Result<nlohmann::json> {
            // The argument name differs from the command name; for example, set_text reads "text".
            auto value = TRELLIS_TRY(arg<T>(call.args, field));
            apply(e, std::move(value));
            return nlohmann::json(nullptr);
        });
    }

    static Result<MenuEntry*> find(const Invocation& call, Menu& menu) {
        auto id = TRELLIS_TRY(arg<std::string>(call.args, "id"));
        for (auto& e : menu.entries)
            if (e.id == id) return &e;
        return Error{"menu item not found: " + id};
    }

    Result<nlohmann::json> addItems(const nlohmann::json& args, Menu& menu, std::size_t at) {
        const nlohmann::json* items = argAt(args, "items");
        // A call without an "items" argument is accepted and changes nothing, so "new" without
        // items makes an empty menu.
        if (!items) return nlohmann::json(nullptr);
        if (!items->is_array()) return Error{"invalid args `items`: expected a list"};
        std::vector<MenuEntry> made;
        for (const auto& itemJson : *items) {
            // serial_ advances for every parsed item, including the items of a batch that is later
            // rejected.
            auto entry = TRELLIS_TRY(entryFrom(itemJson, serial_++));
            made.push_back(std::move(entry));
        }
        // All items are parsed before inserting, so one malformed item leaves the menu unchanged.
        menu.entries.insert(menu.entries.begin() + static_cast<std::ptrdiff_t>(at), made.begin(), made.end());
        return nlohmann::json(nullptr);
    }

    // Shared by every menu of this module instance; it only grows.
    std::size_t serial_ = 0;
};

}  // namespace

std::unique_ptr<Module> makeMenuModule() { return std::make_unique<MenuModule>(); }

}  // namespace trellis

/*
 * Provides the "notification" commands and injects a page script that installs a Notification
 * constructor forwarding to them. Notifications are shown through show, which validates title,
 * body and icon, asks the platform to display them, and records each in active_ under the id the
 * platform returns. get_active reads that record, and remove_active closes and forgets its
 * entries. The permission, channel, listener and scheduling commands answer fixed values.
 */
#include <map>

#include "trellis/call_site.h"
#include "modules/args.h"
#include "modules/command_module.h"
#include "trellis/modules.h"

namespace trellis {
namespace {

// The page's Notification constructor and its permission calls go to the
// module's commands.
constexpr std::string_view kNotificationScript = R"JS((function () {
  'use strict';
  const invoke = window.__TRELLIS__.invoke;
  let permission = 'default';
  invoke('plugin:notification|is_permission_granted').then(function (granted) {
    if (granted) permission = 'granted';
  }, function () {});
  function text(value) { return value === undefined || value === null ? '' : String(value); }
  function Notification(title, options) {
    if (!new.target) throw new TypeError("Failed to construct 'Notification': Please use the 'new' operator.");
    const o = options || {};
    Object.defineProperties(this, {
      title: { value: text(title), enumerable: true },
      body: { value: text(o.body), enumerable: true },
      icon: { value: text(o.icon), enumerable: true },
      tag: { value: text(o.tag), enumerable: true },
      data: { value: o.data === undefined ? null : o.data, enumerable: true }
    });
    this.onclick = this.onclose = this.onerror = this.onshow = null;
    const shown = { title: this.title };
    if (this.body) shown.body = this.body;
    if (this.icon) shown.icon = this.icon;
    invoke('plugin:notification|notify', { options: shown }).catch(function () {});
  }
  Notification.prototype.close = function () {};
  Object.defineProperty(Notification, 'permission', { get: function () { return permission; }, enumerable: true });
  Notification.requestPermission = function (callback) {
    function done(state) {
      permission = state;
      if (typeof callback === 'function') callback(state);
      return state;
    }
    return invoke('plugin:notification|request_permission').then(done, function () { return done('denied'); });
  };
  Object.defineProperty(window, 'Notification', { value: Notification, writable: true, configurable: true });
})();
)JS";

// Only title is required; body and icon must be strings when present, and any other option is
// ignored.
Result<NotificationRequest> notificationRequest(const nlohmann::json& options) {
    NotificationRequest request;
    auto title = TRELLIS_TRY(arg<std::string>(options, "title"));
    request.title = title;
    auto body = TRELLIS_TRY(optionalArg<std::string>(options, "body"));
    request.body = body;
    auto icon = TRELLIS_TRY(optionalArg<std::string>(options, "icon"));
    request.icon = icon;
    return request;
}

// Plain answer functions shared by several fixed commands.
nlohmann::json granted(const Invocation&) { return "granted"; }
nlohmann::json nothing(const Invocation&) { return nullptr; }
nlohmann::json emptyList(const Invocation&) { return nlohmann::json::array(); }

// The desktop's notification service shows notifications at once: it has no
// schedule (nothing pending), no channels and no action types; permission is
// the desktop user's to manage, so pages are told it is granted.
class NotificationModule final : public CommandModule {
public:
    NotificationModule() : CommandModule("notification", kNotificationScript) {
        // The page script reads this at load to move its permission from default to granted.
        fixed("is_permission_granted", [](const Invocation&) { return nlohmann::json(true); });
        fixed("request_permission", granted);
        fixed("permission_state", granted);
        fixed("check_permissions", granted);
        fixed("register_action_types", nothing);
        fixed("register_listener", nothing);
        fixed("remove_listener", nothing);
        fixed("create_channel", nothing);
        fixed("delete_channel", nothing);
        fixed("list_channels", emptyList);
        fixed("get_pending", emptyList);
        fixed("cancel", nothing);
        // notify and show take the same shape: an "options" object, or the arguments themselves
        // carrying "title".
        onSync("notify", [this](const Invocation& call) { return show(call, *argOr(call.args, "options")); });
        onSync("show", [this](const Invocation& call) { return show(call, *argOr(call.args, "options")); });
        onSync("batch", [this](const Invocation& call) -> Result<nlohmann::json> {
            const nlohmann::json* list = argAt(call.args, "notifications");
            if (!list || !list->is_array()) return Error{"invalid args `notifications`: expected a list"};
            for (const auto& options : *list)
                if (auto shown = show(call, options); !shown) return shown;
            return nlohmann::json(nullptr);
        });
        onSync("get_active", [this](const Invocation&) -> Result<nlohmann::json> {
            nlohmann::json list = nlohmann::json::array();
            // A missing body is listed as an empty string.
            for (const auto& [id, options] : active_) list.push_back({{"id", id}, {"title", options.title},
                                                                       {"body", options.body.value_or("")}});
            return list;
        });
        onSync("remove_active", [this](const Invocation& call) -> Result<nlohmann::json> {
            const nlohmann::json* list = argAt(call.args, "notifications");
            if (!list || !list->is_array()) return Error{"invalid args `notifications`: expected a list"};
            for (const auto& entry : *list) {
                // Each list entry must be an object with an unsigned integer "id"; a bad entry
                // fails the command, though entries before it are already closed.
                auto id = TRELLIS_TRY(arg<std::uint64_t>(entry, "id"));
                // Ids absent from active_ are skipped, so only notifications this module showed
                // and still records are closed, and a repeated id closes once.
                if (active_.erase(static_cast<std::uint32_t>(id)) > 0)
                    call.site.platform.closeNotification(static_cast<std::uint32_t>(id));
            }
            return nlohmann::json(nullptr);
        });
    }

private:
    void fixed(std::string command, nlohmann::json (*answer)(const Invocation&)) {
        // Wraps an answer that cannot fail into the Result form onSync expects.
        onSync(std::move(command), [answer](const Invocation& call) -> Result<nlohmann::json> { return answer(call); });
    }

    // The options object, or the arguments themselves when they hold the title.
    static const nlohmann::json* argOr(const nlohmann::json& args, std::string_view name) {
        const nlohmann::json* options = argAt(args, name);
        // For {title: 'Hi'} without "options", the whole argument object is parsed as the
        // notification.
        return options ? options : &args;
    }

    Result<nlohmann::json> show(const Invocation& call, const nlohmann::json& options) {
        auto request = TRELLIS_TRY(notificationRequest(options));
        // If the platform fails, nothing is recorded.
        auto id = TRELLIS_TRY(call.site.platform.notify(request));
        // An id the platform reuses overwrites the earlier record.
        active_[id] = std::move(request);
        return nlohmann::json(nullptr);
    }

    // Ordered by id, which is the order get_active lists them in.
    std::map<std::uint32_t, NotificationRequest> active_;
};

}  // namespace

std::unique_ptr<Module> notificationModule() { return std::make_unique<NotificationModule>(); }

}  // namespace trellis

/*
 * Implements the "event" module. Pages register listeners by event name and by a number chosen by
 * the page script, and emit events either to every window or to one labelled window. The module
 * keeps only records of document, window label, event and number. Delivery runs a script in each
 * matching window that hands the event, the matching numbers and the payload to the page's deliver
 * function, which calls its own callbacks. Records are dropped with their document through
 * documentGone.
 */
#include <glib.h>

#include <algorithm>
#include <vector>

#include "trellis/call_site.h"
#include "modules/args.h"
#include "modules/core_modules.h"

namespace trellis {
namespace {

// Page side of events: callbacks stay in the page under a number; the module
// only learns which page listens for which event under which number.
constexpr std::string_view kEventScript = R"JS((function () {
  'use strict';
  const invoke = window.__TRELLIS__.invoke;
  const callbacks = new Map();
  let next = 1;
  const events = {
    listen: function (event, callback) {
      const id = next++;
      callbacks.set(id, callback);
      return invoke('plugin:event|listen', { event: event, handler: id }).catch(function (e) {
        callbacks.delete(id);
        throw e;
      });
    },
    unlisten: function (event, id) {
      callbacks.delete(id);
      return invoke('plugin:event|unlisten', { event: event, eventId: id });
    },
    emit: function (event, payload) { return invoke('plugin:event|emit', { event: event, payload: payload }); },
    emitTo: function (target, event, payload) {
      return invoke('plugin:event|emit_to', { target: target, event: event, payload: payload });
    },
    deliver: function (message) {
      for (const id of message.ids) {
        const callback = callbacks.get(id);
        if (callback) callback({ event: message.event, id: id, payload: message.payload });
      }
    }
  };
  Object.defineProperty(window, '__TRELLIS_EVENTS__', { value: Object.freeze(events), writable: false, configurable: false });
})();
)JS";

// A listener lives as long as the document that registered it.
struct Listener {
    DocumentId document;
    // Label of the window the registering call came from; delivery matches windows by this label.
    std::string webview;
    std::string event;
    // The number the page script gave its callback, sent as handler.
    std::uint64_t id;
};

Result<std::string> eventName(const nlohmann::json& args) {
    auto event = TRELLIS_TRY(arg<std::string>(args, "event"));
    // Empty names fail, and so does any character outside ASCII letters, digits, -, /, : and _;
    // "app:ready" passes, "app ready" fails.
    const bool valid = !event.empty() && std::all_of(event.begin(), event.end(), [](char c) {
        return g_ascii_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
    });
    if (!valid) return Error{"Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."};
    return event;
}

class EventModule final : public CommandModule {
public:
    EventModule() : CommandModule("event", kEventScript) {
        onSync("listen", [this](const Invocation& call) -> Result<nlohmann::json> {
            auto event = TRELLIS_TRY(eventName(call.args));
            auto id = TRELLIS_TRY(arg<std::uint64_t>(call.args, "handler"));
            // Duplicates are not checked: listening twice under one number makes two records, so
            // that number is listed twice and the page callback runs twice.
            listeners_.push_back({call.site.document, call.site.window.label(), event, id});
            // The page's own number is echoed back as the answer.
            return nlohmann::json(id);
        });
        onSync("unlisten", [this](const Invocation& call) -> Result<nlohmann::json> {
            auto event = TRELLIS_TRY(eventName(call.args));
            auto id = TRELLIS_TRY(arg<std::uint64_t>(call.args, "eventId"));
            // Only records of the calling document are removed, so a page cannot unlisten another
            // document's number.
            std::erase_if(listeners_, [&](const Listener& l) {
                return l.document == call.site.document && l.event == event && l.id == id;
            });
            return nlohmann::json(nullptr);
        });
        onSync("emit", [this](const Invocation& call) -> Result<nlohmann::json> {
            auto event = TRELLIS_TRY(eventName(call.args));
            deliver(call, event, std::nullopt);
            return nlohmann::json(nullptr);
        });
        onSync("emit_to", [this](const Invocation& call) -> Result<nlohmann::json> {
            auto event = TRELLIS_TRY(eventName(call.args));
            const nlohmann::json* target = argAt(call.args, "target");
            // The target may be a bare label string or an object with a label member; "main" and
            // {"label":"main"} both target the window labelled main.
            const nlohmann::json* label = target && target->is_object() ? argAt(*target, "label") : target;
            if (!label || !label->is_string()) return Error{"invalid args `target`: missing label"};
            deliver(call, event, label->get<std::string>());
            return nlohmann::json(nullptr);
        });
    }

    void documentGone(DocumentId document) override {
        // Drops every listener of the gone document.
        std::erase_if(listeners_, [document](const Listener& l) { return l.document == document; });
    }

private:
    // The listeners left under a window's label are those of the document it shows.
    void deliver(const Invocation& call, const std::string& event, const std::optional<std::string>& onlyTo) {
        // A missing or null payload is delivered as null.
        const nlohmann::json* payload = argAt(call.args, "payload");
        for (PlatformWindow* window : call.site.platform.windows()) {
            // For emit_to, windows with other labels are skipped; for emit, onlyTo is empty and
            // every window is considered.
            if (onlyTo && window->label() != *onlyTo) continue;
            nlohmann::json ids = nlohmann::json::array();
            for (const auto& l : listeners_)
                if (l.webview == window->label() && l.event == event) ids.push_back(l.id);
            // A window with no matching listener gets no script run.
            if (ids.empty()) continue;
            nlohmann::json message{{"event", event}, {"ids", ids}, {"payload", payload ? *payload : nullptr}};
            // ASCII-only JSON is a valid script literal whatever the payload holds.
            window->runScript("window.__TRELLIS_EVENTS__ && window.__TRELLIS_EVENTS__.deliver(" +
                              message.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ");");
        }
    }

    std::vector<Listener> listeners_;
};

}  // namespace

std::unique_ptr<Module> makeEventModule() { return std::make_unique<EventModule>(); }

}  // namespace trellis

/*
 * Implements the "dialog" module: message boxes and file choosers shown by the platform, which
 * answer the page later through the reply. Its page script replaces window.alert and
 * window.confirm with calls to the message command. messageRequest and fileRequest turn the
 * arguments into requests, checking each field before the platform is asked. The platform's
 * callback then turns the user's choice, or a dismissal, into the JSON answer.
 */
#include <array>

#include "trellis/call_site.h"
#include "modules/args.h"
#include "modules/command_module.h"
#include "trellis/modules.h"

namespace trellis {
namespace {

// alert and confirm become message boxes of the desktop; confirm answers a
// promise of true when the reply is "Ok".
constexpr std::string_view kDialogScript = R"JS((function () {
  'use strict';
  const invoke = window.__TRELLIS__.invoke;
  window.alert = function (message) {
    invoke('plugin:dialog|message', { message: String(message === undefined ? '' : message) }).catch(function () {});
  };
  window.confirm = function (message) {
    return invoke('plugin:dialog|message', { message: String(message === undefined ? '' : message), buttons: 'OkCancel' })
      .then(function (reply) { return reply === 'Ok'; }, function () { return false; });
  };
})();
)JS";

// A named set of button labels that a message may ask for by name.
struct ButtonSet {
    std::string_view name;
    std::vector<std::string> labels;  // the first is the default, the last answers a dismissal
};

// The table is built once, on first use, and shared by every later call.
const std::array<ButtonSet, 4>& buttonSets() {
    static const std::array<ButtonSet, 4> sets = {{
        {"Ok", {"Ok"}},
        {"OkCancel", {"Ok", "Cancel"}},
        {"YesNo", {"Yes", "No"}},
        {"YesNoCancel", {"Yes", "No", "Cancel"}},
    }};
    return sets;
}

Result<MessageRequest> messageRequest(const nlohmann::json& args) {
    MessageRequest request;
    auto text = TRELLIS_TRY(arg<std::string>(args, "message"));
    request.text = text;
    auto title = TRELLIS_TRY(optionalArg<std::string>(args, "title"));
    // A missing title becomes an empty string, and a missing kind becomes "info".
    request.title = title.value_or("");
    auto kind = TRELLIS_TRY(optionalArg<std::string>(args, "kind"));
    request.kind = kind.value_or("info");
    // Only these three kinds pass; anything else fails before any box is shown.
    if (request.kind != "info" && request.kind != "warning" && request.kind != "error")
        return Error{"invalid args `kind`: expected info, warning or error"};
    auto buttons = TRELLIS_TRY(optionalArg<std::string>(args, "buttons"));
    const std::string setName = buttons.value_or("Ok");
    // "OkCancel" gives the labels Ok and Cancel. An unknown name matches no set, which leaves
    // buttons empty, and the next line turns that into an error.
    for (const auto& set : buttonSets())
        if (set.name == setName) request.buttons = set.labels;
    if (request.buttons.empty()) return Error{"invalid args `buttons`: unknown button set " + setName};
    return request;
}

Result<FileRequest> fileRequest(const nlohmann::json& args, bool save) {
    FileRequest request;
    request.save = save;
    auto title = optionalArg<std::string>(args, "options/title");
    auto multiple = optionalArg<bool>(args, "options/multiple");
    auto directory = optionalArg<bool>(args, "options/directory");
    auto defaultPath = optionalArg<std::string>(args, "options/defaultPath");
    // Every option is read first, and the first failure in this order is the answer; a numeric
    // title, for example, fails as a wrong type at options/title.
    for (const Error* e : {title ? nullptr : &title.error(), multiple ? nullptr : &multiple.error(),
                           directory ? nullptr : &directory.error(), defaultPath ? nullptr : &defaultPath.error()})
        if (e) return *e;
    request.title = title.value().value_or("");
    // A save always picks one file, so multiple and directory are forced off for it even when they
    // are asked for.
    request.multiple = !save && multiple.value().value_or(false);
    request.directory = !save && directory.value().value_or(false);
    request.defaultPath = defaultPath.value();
    // Filters that are absent or not a list are ignored. Each entry present needs a name and a
    // list of string extensions, or the whole request fails.
    if (const nlohmann::json* filters = argAt(args, "options/filters"); filters && filters->is_array()) {
        for (const auto& filter : *filters) {
            auto name = arg<std::string>(filter, "name");
            auto extensions = arg<std::vector<std::string>>(filter, "extensions");
            if (!name || !extensions) return Error{"invalid args `filters`: expected name and extensions"};
            request.filters.emplace_back(name.value(), extensions.value());
        }
    }
    return request;
}

void chooseFiles(const Invocation& call, Reply reply, bool save) {
    auto request = fileRequest(call.args, save);
    // Argument errors are answered at once, without showing a chooser.
    if (!request) return reply(request.error());
    // Read before the request is moved into the platform call, because the callback needs it.
    const bool many = request.value().multiple;
    call.site.platform.chooseFiles(call.site.window, std::move(request).value(),
                                   [reply = std::move(reply), many](std::vector<std::string> paths) {
                                       // No path means the chooser was cancelled, so the answer is
                                       // null. With multiple the answer is the list; otherwise
                                       // only the first path is answered, as a string.
                                       if (paths.empty()) reply(nlohmann::json(nullptr));
                                       else if (many) reply(nlohmann::json(paths));
                                       else reply(nlohmann::json(paths.front()));
                                   });
}

class DialogModule final : public CommandModule {
public:
    DialogModule() : CommandModule("dialog", kDialogScript) {
        on("message", [](const Invocation& call, Reply reply) {
            auto request = messageRequest(call.args);
            if (!request) return reply(request.error());
            // The last label answers a closed box: for "YesNoCancel" a dismissal replies "Cancel",
            // and for "Ok" it replies "Ok". It is taken before the request is moved.
            const std::string dismissed = request.value().buttons.back();
            call.site.platform.showMessage(call.site.window, std::move(request).value(),
                                           [reply = std::move(reply), dismissed](std::optional<std::string> chosen) {
                                               // chosen is empty when the box was dismissed rather
                                               // than answered with a button.
                                               reply(nlohmann::json(chosen.value_or(dismissed)));
                                           });
        });
        on("open", [](const Invocation& call, Reply reply) { chooseFiles(call, std::move(reply), false); });
        on("save", [](const Invocation& call, Reply reply) { chooseFiles(call, std::move(reply), true); });
    }
};

}  // namespace

std::unique_ptr<Module> dialogModule() { return std::make_unique<DialogModule>(); }

}  // namespace trellis

#pragma once
// A module registered with the builder: named, initialised once with its
// settings, optionally adding a script to every page, answering the commands
// that pages call on it. What a command may use of the shell comes with the
// call (trellis/call_site.h).
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "trellis/document_id.h"
#include "trellis/result.h"

namespace trellis {

class App;
class CallSite;
class GrantMatches;
struct ScopeLists;

// JSON text a command wrote itself, handed to the page as it is: for results
// whose JSON value would cost far more than their text (a file's bytes), or
// that are JSON text already.
struct JsonText {
    std::string text;
};

// What a command answers: a JSON value, or its JSON text.
using Answer = std::variant<nlohmann::json, JsonText>;

// Answers one call; called exactly once, on the main thread.
using Reply = std::function<void(Result<Answer>)>;

struct Invocation {
    std::string_view command;
    const nlohmann::json& args;                     // always an object
    const GrantMatches& grants;                     // the matching grants; empty for exempt commands
    std::vector<const ScopeLists*> commandScopes;   // named by the grants' scope keys
    const ScopeLists* globalScope = nullptr;        // the module's global scope, if any
    CallSite& site;
};

class Module {
public:
    virtual ~Module() = default;

    virtual std::string_view name() const = 0;
    // settings is the module's entry of the plugin settings, or null when absent.
    virtual Result<void> initialize(App& app, const nlohmann::json* settings) = 0;
    // Script added to every top-level page after the transport script; empty for none.
    virtual std::string_view pageScript() const { return {}; }

    // Whether the module has a handler for the command.
    virtual bool handles(std::string_view) const { return false; }
    // Runs a command that handles() accepted; answers through reply, now or later.
    virtual void invoke(const Invocation&, Reply reply);

    // The document has left its web view (another one committed there, or
    // the view went): whatever the module keeps for it goes now.
    virtual void documentGone(DocumentId) {}
};

}  // namespace trellis

#pragma once
// Runs one command of a module against the fake desktop and waits for its
// answer, turning the main loop for commands that answer from a worker.
#include <glib.h>
#include <gtest/gtest.h>

#include <optional>

#include "trellis/access_authority.h"
#include "trellis/module.h"
#include "unit/fake_platform.h"

namespace testing_support {

// The value a page gets for an answer: JSON text that a module wrote is read back.
inline trellis::Result<nlohmann::json> valueOf(trellis::Result<trellis::Answer> answer) {
    if (!answer) return std::move(answer).error();
    if (auto* text = std::get_if<trellis::JsonText>(&answer.value())) return nlohmann::json::parse(text->text);
    return std::get<nlohmann::json>(std::move(answer).value());
}

class ModuleRunner {
public:
    ModuleRunner() {
        platform.appContext.config.identifier = "com.quorvane.desktop";
        platform.appContext.config.version = "0.1.0";
        platform.appContext.config.displayName = "Quorvane Zeduzuzo OS";
    }

    trellis::Result<nlohmann::json> run(trellis::Module& module, std::string_view command,
                                        nlohmann::json args = nlohmann::json::object(),
                                        const trellis::ScopeLists* globalScope = nullptr) {
        return runAt(platform.site, module, command, std::move(args), globalScope);
    }

    // The same, called from the given site (a document the test made).
    trellis::Result<nlohmann::json> runAt(trellis::CallSite& site, trellis::Module& module, std::string_view command,
                                          nlohmann::json args = nlohmann::json::object(),
                                          const trellis::ScopeLists* globalScope = nullptr) {
        EXPECT_TRUE(module.handles(command)) << command;
        const trellis::CommandGrant grant;
        const trellis::GrantMatches grants(std::span(&grant, 1));
        trellis::Invocation call{command, args, grants, {}, globalScope, site};
        std::optional<trellis::Result<nlohmann::json>> answer;
        module.invoke(call, [&](trellis::Result<trellis::Answer> r) { answer.emplace(valueOf(std::move(r))); });
        const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (!answer && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
        if (!answer) return trellis::Error{"no answer"};
        return std::move(*answer);
    }

    FakePlatform platform;
};

inline std::string errorOf(const trellis::Result<nlohmann::json>& r) { return r ? "" : r.error().message; }

}  // namespace testing_support

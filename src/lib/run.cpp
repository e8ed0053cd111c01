#include "lib/run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/context_thread.h"
#include "lib/setup_hook.h"
#include "lib/startup_texts.h"
#include "trellis/builder.h"
#include "trellis/modules.h"

namespace quorvane {
namespace {

[[noreturn]] void stop(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::_Exit(101);
}

void registerModule(trellis::Builder& builder, std::unique_ptr<trellis::Plugin> module) {
    if (auto registered = builder.plugin(std::move(module)); !registered)
        stop(std::string(kValidPlugin) + ": " + registered.error().message);
}

}  // namespace

void run() {
    auto builder = trellis::Builder::makeDefault();
    registerModule(builder, trellis::shellModule());
    registerModule(builder, trellis::notificationModule());
    registerModule(builder, trellis::dialogModule());
    registerModule(builder, trellis::fsModule());
    registerModule(builder, trellis::deepLinkModule());
    builder.setup(setupHook);

    EmbeddedAssetSet assets = embeddedAssetSet();
    auto built = buildContextOnThread(assets);
    if (!built) stop(std::string(kThreadCreationFailed) + ": " + built.error().message);
    if (!built.value()) stop(std::string(kContextBuildFailed));

    auto shell = std::move(builder).build(std::move(*built.value()));
    if (!shell) stop(std::string(kShellBuildFailed) + ": " + shell.error().message);
    int status = shell.value()->run();
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace quorvane

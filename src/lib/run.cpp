/*
 * Registers five modules and the setup hook, builds the application context on its own thread,
 * then builds and runs the shell. The process exits with the shell's status.
 */
#include "lib/run.h"

#include <cstdio>
#include <cstdlib>

#include "lib/context_thread.h"
#include "lib/setup_hook.h"
#include "lib/startup_texts.h"
#include "trellis/builder.h"
#include "trellis/modules.h"

namespace quorvane {
namespace {

// Every module goes through TRELLIS_MUST with the same kValidPlugin text.
void registerModule(trellis::Builder& builder, std::unique_ptr<trellis::Module> module) {
    TRELLIS_MUST(builder.addModule(std::move(module)), kValidPlugin);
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
    // The outer error means the thread could not be created.
    auto context = TRELLIS_MUST(buildContextOnThread(assets), kThreadCreationFailed);
    // An empty result means the build stopped and was already reported on its thread.
    if (!context) trellis::fatalStop(kContextBuildFailed);

    auto shell = TRELLIS_MUST(std::move(builder).build(std::move(*context)), kShellBuildFailed);
    int status = shell->run();
    std::fflush(stdout);
    // Exits with the shell's status directly, so control never returns from run.
    std::exit(status);
}

}  // namespace quorvane

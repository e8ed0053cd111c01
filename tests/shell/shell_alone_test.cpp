// Builds against the shell's public headers and links the shell alone, with
// none of the program's code: the shell stands on its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "trellis/builder.h"
#include "trellis/modules.h"

namespace {

TEST(ShellAlone, BuildsFromAContextOfItsOwnAndReportsAMissingDisplay) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto builder = trellis::Builder::makeDefault();
    ASSERT_TRUE(builder.addModule(trellis::fsModule()));

    trellis::AppContext context;
    context.config.identifier = "org.example.shell-alone";
    auto shell = std::move(builder).build(std::move(context));
    ASSERT_FALSE(shell);
    EXPECT_EQ(shell.error().message, "failed to start the event loop: cannot open the display");
}

}  // namespace

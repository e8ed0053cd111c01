#pragma once
#include "trellis/app.h"

namespace quorvane {

// Once the shell is ready: show the window "main", then focus it. Failures of
// either request are dropped; the hook always succeeds.
trellis::Result<void> setupHook(trellis::App& app);

}  // namespace quorvane

#pragma once
#include "lib/embedded_asset_set.h"
#include "trellis/context.h"

namespace quorvane {

// Builds the whole application context from constants, in one pass. A failed
// step throws FatalStop.
trellis::AppContext generateAppContext(EmbeddedAssetSet assets);

}  // namespace quorvane

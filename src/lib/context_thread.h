#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "lib/embedded_asset_set.h"
#include "trellis/context.h"
#include "trellis/result.h"

namespace quorvane {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;
inline constexpr const char* kContextThreadName = "context-builder";

// The body of the context-creation thread.
trellis::AppContext contextThreadMain(EmbeddedAssetSet assets);
using ContextThreadBody = trellis::AppContext (*)(EmbeddedAssetSet);

// Runs the body (contextThreadMain; tests give others) on a thread of its own
// with the given stack reservation and joins it. The outer error: the thread
// could not be created. The inner nullopt: the build stopped (already reported).
trellis::Result<std::optional<trellis::AppContext>> buildContextOnThread(
    EmbeddedAssetSet assets, std::size_t stackSize = kContextThreadStack, ContextThreadBody body = contextThreadMain);

}  // namespace quorvane

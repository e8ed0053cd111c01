#pragma once
#include <webkit2/webkit2.h>

#include "trellis/context.h"

namespace trellis {

// Serves the asset provider under trellis://localhost through WebKit's
// custom-scheme hook. The context outlives the web context.
void registerAssetScheme(WebKitWebContext* webContext, const AppContext& context);

}  // namespace trellis

/*
 * Returns an empty asset set, with its lookup pointers left null.
 */
#include "lib/embedded_asset_set.h"

namespace quorvane {

EmbeddedAssetSet embeddedAssetSet() { return {}; }

}  // namespace quorvane

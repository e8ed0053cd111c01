#pragma once
// The shell's asset server: answers requests to its own origin from the
// asset provider. It never touches the file system.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trellis/assets.h"
#include "trellis/config.h"

namespace trellis {

struct AssetResponse {
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
};

AssetResponse serveAsset(const AssetProvider& assets, const SecurityPolicy& policy, std::string_view requestPath);

}  // namespace trellis

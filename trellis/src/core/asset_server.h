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

// The asset key a request path names: one trailing "/" removed, the rest
// percent-decoded (invalid UTF-8 replaced), an empty path taken as
// "index.html", its components joined by "/" behind a leading "/".
std::string assetKey(std::string_view requestPath);

// Tries the key, key + ".html", key + "/index.html" and "/index.html", in
// that order; status 500 when none yields bytes. An HTML page is served as
// text/html with its completed Content-Security-Policy.
AssetResponse serveAsset(const AssetProvider& assets, const SecurityPolicy& policy, std::string_view requestPath);

}  // namespace trellis

#pragma once
// Classifies the page that makes a call as local (the shell's own origin) or
// remote.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/access_authority.h"
#include "trellis/url.h"

namespace trellis {

struct OriginRules {
    // The asset origin as the back end serves it. An empty scheme means the
    // http/https form: "https" for pages whose scheme is https, "http" otherwise.
    std::string assetScheme;
    std::string assetHost = "trellis.localhost";
    // The front end's base URL when it is served from a URL rather than a folder.
    std::optional<Url> frontendBase;
    // Custom URI schemes whose "<name>.localhost" hosts count as local.
    std::vector<std::string> customSchemes;
};

CallerOrigin classifyOrigin(std::string_view pageUrl, const OriginRules& rules);

// True when the address lies on the asset origin itself (the first of the
// rules that make a page local).
bool isAssetOrigin(std::string_view url, const OriginRules& rules);

}  // namespace trellis

#include "core/asset_server.h"

namespace trellis {

AssetResponse serveAsset(const AssetProvider& assets, const SecurityPolicy&, std::string_view requestPath) {
    AssetResponse response;
    std::string key = requestPath.empty() || requestPath == "/" ? "/index.html" : std::string(requestPath);
    auto body = assets.get(key);
    if (!body) body = assets.get("/index.html");
    if (!body) {
        response.status = 500;
        response.contentType = "text/plain";
        return response;
    }
    response.contentType = "text/html";
    response.body = std::move(*body);
    return response;
}

}  // namespace trellis

#include "shell/asset_origin.h"

namespace trellis {
namespace {

OriginRules assetOnly() {
    OriginRules rules;
    rules.assetScheme = kAssetScheme;
    rules.assetHost = kAssetHost;
    rules.customSchemes = {kAssetScheme};
    return rules;
}

}  // namespace

OriginRules assetOriginRules(const AppContext& context) {
    OriginRules rules = assetOnly();
    if (const auto* url = std::get_if<FrontendUrl>(&context.config.buildSettings.frontendSource))
        rules.frontendBase = url->url;
    return rules;
}

bool isAssetOrigin(std::string_view url) {
    static const OriginRules rules = assetOnly();
    return isAssetOrigin(url, rules);
}

std::string startAddress(const WindowDefinition& definition) {
    switch (definition.url.kind) {
        case WindowUrl::Kind::AppPath:
            if (definition.url.value == "index.html") return std::string(kAssetOrigin) + "/";
            return std::string(kAssetOrigin) + "/" +
                   (definition.url.value.starts_with("/") ? definition.url.value.substr(1) : definition.url.value);
        case WindowUrl::Kind::External:
        case WindowUrl::Kind::CustomProtocol:
            return definition.url.value;
    }
    return std::string(kAssetOrigin) + "/";
}

}  // namespace trellis

/*
 * Builds the origin rules that decide which calling pages count as local, and derives a window's
 * first address from its definition and the build's front-end source.
 */
#include "shell/asset_origin.h"

#include "core/gobject_ptr.h"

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
    // Only a front end served from a URL adds a frontend base; any other source leaves just the
    // asset origin.
    if (const auto* url = std::get_if<FrontendUrl>(&context.config.buildSettings.frontendSource))
        rules.frontendBase = url->url;
    return rules;
}

bool isAssetOrigin(std::string_view url) {
    // Built once, on first call, and never includes a front-end URL.
    static const OriginRules rules = assetOnly();
    return isAssetOrigin(url, rules);
}

std::string startAddress(const WindowDefinition& definition, const BuildSettings& build) {
    if (definition.url.kind != WindowUrl::Kind::AppPath) return definition.url.value;
    // A front end served from a URL takes the place of the asset origin.
    const auto* frontend = std::get_if<FrontendUrl>(&build.frontendSource);
    const std::string base = frontend ? frontend->url.text : std::string(kAssetOrigin) + "/";
    const std::string& path = definition.url.value;
    if (path == "index.html") return base;
    CharPtr resolved(g_uri_resolve_relative(base.c_str(), path.starts_with("/") ? path.c_str() + 1 : path.c_str(),
                                            G_URI_FLAGS_NONE, nullptr));
    return resolved ? resolved.get() : base;
}

}  // namespace trellis

/*
 * Decides whether a page URL is local by three rules in order: the asset origin by scheme and
 * host, the front end's base URL by scheme, host and port, or a "<scheme>.localhost" host of a
 * registered custom scheme under the asset scheme. Hosts are compared ASCII case-insensitively,
 * and schemes exactly. A URL that does not parse is remote, keeping its text as given.
 */
#include "core/origin.h"

#include <glib.h>

#include <algorithm>

namespace trellis {
namespace {

constexpr std::string_view kLocalhostSuffix = ".localhost";

std::string assetSchemeFor(const Url& page, const OriginRules& rules) {
    if (!rules.assetScheme.empty()) return rules.assetScheme;
    return page.scheme == "https" ? "https" : "http";
}

// Lengths are checked first because only a.size() bytes are compared, so "host" would otherwise
// match the start of "hostx".
bool sameHost(std::string_view a, std::string_view b) {
    return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool isRegisteredSchemeHost(std::string_view host, const OriginRules& rules) {
    // The host must be longer than the suffix, so ".localhost" alone names no scheme;
    // "App.LOCALHOST" leaves "App", which matches a registered "app".
    if (host.size() <= kLocalhostSuffix.size() ||
        !sameHost(host.substr(host.size() - kLocalhostSuffix.size()), kLocalhostSuffix))
        return false;
    host.remove_suffix(kLocalhostSuffix.size());
    return std::any_of(rules.customSchemes.begin(), rules.customSchemes.end(),
                       [&](const std::string& scheme) { return sameHost(scheme, host); });
}

bool onAssetOrigin(const Url& page, const OriginRules& rules) {
    return page.scheme == assetSchemeFor(page, rules) && sameHost(page.host, rules.assetHost);
}

}  // namespace

bool isAssetOrigin(std::string_view url, const OriginRules& rules) {
    auto parsed = parseUrl(url);
    return parsed && onAssetOrigin(parsed.value(), rules);
}

CallerOrigin classifyOrigin(std::string_view pageUrl, const OriginRules& rules) {
    auto parsed = parseUrl(pageUrl);
    if (!parsed) return CallerOrigin::remote(std::string(pageUrl));
    const Url& page = parsed.value();
    if (onAssetOrigin(page, rules)) return CallerOrigin::local(page.text);
    // Without a front-end URL the base is the asset origin, which rule one has covered.
    if (rules.frontendBase && page.scheme == rules.frontendBase->scheme && sameHost(page.host, rules.frontendBase->host) &&
        page.port == rules.frontendBase->port)
        return CallerOrigin::local(page.text);
    if (page.scheme == assetSchemeFor(page, rules) && isRegisteredSchemeHost(page.host, rules)) return CallerOrigin::local(page.text);
    return CallerOrigin::remote(std::string(pageUrl));
}

}  // namespace trellis

/*
 * Maps a request path to an asset key and serves the first asset found in a fixed list of
 * fallbacks. The key is made by percent-decoding, repairing UTF-8 and dropping empty and "."
 * components. HTML bodies are served as text/html. When the policy sets a Content-Security-Policy,
 * they also get a header completed against the page, which may rewrite the page's nonce
 * placeholders in the body itself.
 */
#include "core/asset_server.h"

#include <gio/gio.h>

#include <array>

#include "core/csp_completion.h"
#include "core/gobject_ptr.h"

namespace trellis {
namespace {

constexpr std::string_view kStartPage = "/index.html";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XY" becomes its byte; a "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // i + 2 < size ensures both digit characters exist: "a%20b" becomes "a b", while a
        // trailing "%4" is kept as written.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string validUtf8(const std::string& bytes) {
    // Invalid byte sequences are replaced, and CharPtr releases the GLib string after it is copied
    // out.
    CharPtr valid(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
    return valid.get();
}

std::string contentTypeOf(std::string_view key, const std::vector<std::uint8_t>& body) {
    // Only an ".html" name is typed by name alone; anything else is guessed from name and bytes,
    // with application/octet-stream when no MIME type results.
    if (key.ends_with(".html")) return "text/html";
    const std::string name(key);
    gboolean uncertain = FALSE;
    CharPtr type(g_content_type_guess(name.c_str(), body.data(), body.size(), &uncertain));
    CharPtr mime(g_content_type_get_mime_type(type.get()));
    return mime ? mime.get() : "application/octet-stream";
}

}  // namespace

std::string assetKey(std::string_view requestPath) {
    // Only one trailing slash goes: "docs/" becomes "docs", but "docs//" keeps one slash, which
    // the component loop then drops.
    if (requestPath.ends_with('/')) requestPath.remove_suffix(1);
    std::string path = validUtf8(percentDecode(requestPath));
    if (path.empty()) path = "index.html";

    std::string key;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view component = std::string_view(path).substr(start, end - start);
        // Empty and "." components are skipped: "a//./b" gives "/a/b".
        if (!component.empty() && component != ".") (key += '/') += component;
        start = end + 1;
    }
    // A path made only of "." components gives "/".
    return key.empty() ? "/" : key;
}

AssetResponse serveAsset(const AssetProvider& assets, const SecurityPolicy& policy, std::string_view requestPath) {
    const std::string key = assetKey(requestPath);
    // For example, "/about" tries "/about", "/about.html", "/about/index.html" and then the start
    // page, so an unknown route is answered with the start page.
    const std::array<std::string, 4> candidates = {key, key + ".html", key + "/index.html", std::string(kStartPage)};

    AssetResponse response;
    for (const auto& candidate : candidates) {
        auto body = assets.get(candidate);
        if (!body) continue;
        response.body = std::move(*body);
        // The type follows the candidate that was found, not the requested key.
        response.contentType = contentTypeOf(candidate, response.body);
        if (candidate.ends_with(".html") && policy.contentSecurityPolicy) {
            const auto hashes = assets.hashSources(candidate);
            response.headers.emplace_back(
                "Content-Security-Policy",
                completeCsp(*policy.contentSecurityPolicy, policy.cspModificationDisabled, hashes, response.body));
        }
        return response;
    }
    // 500 comes only when even the start page is missing.
    response.status = 500;
    response.contentType = "text/plain";
    return response;
}

}  // namespace trellis

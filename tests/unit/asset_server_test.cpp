/*
 * Tests assetKey, which turns a request path into a lookup key, and serveAsset, which looks keys
 * up in an AssetProvider and shapes the response. FakeAssets serves a small map in which the value
 * "broken" reads as undecodable. The tables trace the lookup order, the fallback to the start
 * page, the Content-Security-Policy header on HTML only, and the nonce each response writes in. A
 * last test feeds random byte paths to the real embedded assets and policy.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "core/asset_server.h"
#include "lib/build_values.h"
#include "lib/embedded_asset_set.h"
#include "manifest/app_manifest.h"

namespace {

// Empty text and the root become /index.html. Repeated and trailing slashes and . segments
// collapse, while .. stays as text. Percent escapes decode, %2F included. Invalid UTF-8 becomes
// U+FFFD, malformed escapes are kept as written, and ? and # are not split off.
TEST(AssetKey, RequestPathToKey) {
    struct Row {
        std::string_view path, key;
    };
    const Row rows[] = {
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/index.html", "/index.html"},
        {"/about/", "/about"},
        {"/about//", "/about"},
        {"//", "/"},
        {"/docs/guide", "/docs/guide"},
        {"//docs///guide", "/docs/guide"},
        {"/./docs/.", "/docs"},
        {"/../secret", "/../secret"},
        {"relative", "/relative"},
        {"/a%20b", "/a b"},
        {"/a%2Fb", "/a/b"},
        {"/%2F", "/"},
        {"/%C3%A9t%c3%a9", "/\u00e9t\u00e9"},
        {"/%ff", "/\ufffd"},
        {"/caf%C3", "/caf\ufffd"},
        {"/%zz%4", "/%zz%4"},
        {"/%", "/%"},
        {"/%2", "/%2"},
        {"/a?b#c", "/a?b#c"},
    };
    for (const auto& row : rows) EXPECT_EQ(trellis::assetKey(row.path), row.key) << "path '" << row.path << "'";
}

// An asset provider of plain (uncompressed) bytes, with one broken entry.
class FakeAssets final : public trellis::AssetProvider {
public:
    explicit FakeAssets(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    void setup(trellis::App&) override {}
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
        auto it = files_.find(std::string(key));
        // A missing key and a "broken" value both give nullopt, the way a failed decode would.
        if (it == files_.end() || it->second == "broken") return std::nullopt;
        return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
    }
    void iterate(const std::function<void(std::string_view, std::span<const std::uint8_t>)>&) const override {}
    // Only /index.html reports a hash, so only the start page's script-src gains a source.
    std::vector<trellis::CspHashSource> hashSources(std::string_view path) const override {
        if (path == "/index.html") return {{trellis::CspHashSource::Kind::Script, "'sha256-start'"}};
        return {};
    }

private:
    std::map<std::string, std::string> files_;
};

// The index page carries the nonce placeholder that serveAsset replaces on each response.
const std::map<std::string, std::string> kSite = {
    {"/index.html", "start <style nonce=\"__SHELL_STYLE_NONCE__\">"},
    {"/about.html", "about"},
    {"/guide.html", "guide page"},
    {"/guide/index.html", "guide folder"},
    {"/docs/index.html", "docs"},
    {"/app.js", "console.log(1);"},
    {"/broken", "broken"},
};

// A fresh policy for each call; serveAsset extends its script-src and style-src for the start
// page.
trellis::SecurityPolicy policy() {
    trellis::SecurityPolicy p;
    p.contentSecurityPolicy = std::string("default-src 'self'; script-src 'self'; style-src 'self';");
    return p;
}

std::string body(const trellis::AssetResponse& r) { return {r.body.begin(), r.body.end()}; }

// Points at the first Content-Security-Policy value, or is null when the response has none.
const std::string* csp(const trellis::AssetResponse& r) {
    for (const auto& [name, value] : r.headers)
        if (name == "Content-Security-Policy") return &value;
    return nullptr;
}

TEST(AssetServer, LookupOrderAndWhatEachResponseCarries) {
    struct Row {
        std::string_view path, body;
    };
    // Every row must answer 200. Paths that match nothing, the broken entry and an escaped ..
    // climb all fall back to the start page. Only a prefix of the body is compared, because the
    // start page also carries a per-response nonce.
    const Row rows[] = {
        {"/", "start"},
        {"/index.html", "start"},
        {"/about", "about"},
        {"/about.html", "about"},
        {"/guide", "guide page"},  // key + ".html" before key + "/index.html"
        {"/guide/", "guide page"},
        {"/docs", "docs"},
        {"/docs/", "docs"},
        {"/app.js", "console.log(1);"},
        {"/broken", "start"},  // undecodable data is a miss
        {"/nothing/here", "start"},
        {"/%2e%2e/%2e%2e/etc/passwd", "start"},
    };
    FakeAssets assets(kSite);
    for (const auto& row : rows) {
        const auto response = trellis::serveAsset(assets, policy(), row.path);
        EXPECT_EQ(response.status, 200) << row.path;
        EXPECT_EQ(body(response).substr(0, row.body.size()), row.body) << row.path;
        // The script is the only row that is not HTML, so it must get neither text/html nor a CSP
        // header.
        const bool html = row.body != "console.log(1);";
        EXPECT_EQ(response.contentType == "text/html", html) << row.path << ": " << response.contentType;
        EXPECT_EQ(csp(response) != nullptr, html) << row.path;
    }
}

TEST(AssetServer, StartPageGetsItsHashAndANonceWrittenIntoThePage) {
    FakeAssets assets(kSite);
    // /missing falls back to the start page, so the response still carries the hash and a nonce.
    const auto response = trellis::serveAsset(assets, policy(), "/missing");
    ASSERT_TRUE(csp(response));
    const std::string page = body(response);
    // The nonce is read back from the body; the +7 skips the text nonce=" itself.
    const auto start = page.find("nonce=\"") + 7;
    const std::string nonce = page.substr(start, page.find('"', start) - start);
    // The hash joins script-src and the nonce joins style-src. The exact comparison also pins down
    // the two trailing spaces.
    EXPECT_EQ(*csp(response),
              "default-src 'self'; script-src 'self' 'sha256-start'; style-src 'self' 'nonce-" + nonce + "';  ");
}

TEST(AssetServer, NoPolicyNoHeader) {
    FakeAssets assets(kSite);
    // With an empty SecurityPolicy the page comes back byte for byte, placeholder included, and
    // with no CSP header.
    const auto response = trellis::serveAsset(assets, trellis::SecurityPolicy{}, "/");
    EXPECT_EQ(body(response), kSite.at("/index.html"));
    EXPECT_EQ(csp(response), nullptr);
}

TEST(AssetServer, WithoutAStartPageAnUnknownPathIs500) {
    // The start page itself is broken, so a miss has nothing to fall back to and yields 500, while
    // a real page still answers 200.
    FakeAssets assets({{"/about.html", "about"}, {"/index.html", "broken"}});
    EXPECT_EQ(trellis::serveAsset(assets, policy(), "/nothing").status, 500);
    EXPECT_EQ(trellis::serveAsset(assets, policy(), "/").status, 500);
    EXPECT_EQ(trellis::serveAsset(assets, policy(), "/about").status, 200);
}

// A served start page with its nonce turned back into the placeholder.
std::string withPlaceholder(std::string page) {
    // Puts the placeholder back in place of the nonce, so a served page can be compared with the
    // stored start page.
    const auto start = page.find("nonce=\"") + 7;
    return page.replace(start, page.find('"', start) - start, "__SHELL_STYLE_NONCE__");
}

// Random byte paths against the real asset set and policy: every answer is the
// start page under its policy, and nothing crashes (sanitizers watch).
TEST(AssetServer, FuzzRandomBytePaths) {
    auto assets = quorvane::makeAssetProvider(quorvane::embeddedAssetSet());
    const auto security = quorvane::manifest::securityPolicy(quorvane::cloudOrigin());
    const auto start = *assets->get("/index.html");
    // The seed comes from random_device and is printed with every failure, so a failing case can
    // be replayed.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // Half the characters come from this alphabet of slashes, dots and escape pieces, so paths
    // often form escapes and dot segments.
    const std::string alphabet = "/%.2fFcC3A9ex";
    for (int i = 0; i < 3000; ++i) {
        std::string path(random() % 64, '\0');
        for (auto& c : path)
            c = random() % 2 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        if (path.find("index") != std::string::npos) continue;
        const auto response = trellis::serveAsset(*assets, security, path);
        EXPECT_EQ(response.status, 200) << "seed " << seed << " case " << i;
        EXPECT_EQ(response.contentType, "text/html") << "seed " << seed << " case " << i;
        EXPECT_TRUE(csp(response)) << "seed " << seed << " case " << i;
        // The body check is skipped without a 200 and a header, since withPlaceholder expects a
        // nonce in the page.
        if (response.status != 200 || !csp(response)) continue;
        EXPECT_EQ(withPlaceholder(body(response)), std::string(start.begin(), start.end()))
            << "seed " << seed << " case " << i;
    }
}

}  // namespace

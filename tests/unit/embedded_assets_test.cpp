/*
 * Tests the asset provider built from the embedded set. get returns the decompressed start page,
 * with the build-time origin substituted in. iterate exposes the stored Brotli bytes, and
 * hashSources gives the single script hash that the CSP completion depends on. It also runs the
 * build tool itself, to show that the stored hash follows the script as built. Finally, it checks
 * that broken stored data yields nothing from get.
 */
#include <brotli/decode.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lib/embedded_asset_set.h"
#include "page_scripts.h"
#include "support/built_page.h"

namespace {

using test_support::builtPage;

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The one inline script of a page, found the plain way.
std::string scriptOf(const std::string& page) {
    // Matches only a bare "<script>" tag with no attributes, and takes the text up to the first
    // "</script>".
    const auto open = page.find("<script>") + std::string("<script>").size();
    return page.substr(open, page.find("</script>") - open);
}

// Computes SHA-256 with GLib and base64-encodes the 32-byte digest into 44 characters. Wrapped as
// 'sha256-…', that comes to 53 characters.
std::string recomputedSource(const std::string& script) {
    std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sum(g_checksum_new(G_CHECKSUM_SHA256), &g_checksum_free);
    g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(script.data()), static_cast<gssize>(script.size()));
    guint8 digest[32];
    gsize size = sizeof digest;
    g_checksum_get_digest(sum.get(), digest, &size);
    std::unique_ptr<gchar, decltype(&g_free)> base64(g_base64_encode(digest, size), &g_free);
    return "'sha256-" + std::string(base64.get()) + "'";
}

class EmbeddedAssets : public ::testing::Test {
protected:
    std::unique_ptr<trellis::AssetProvider> provider = quorvane::makeAssetProvider(quorvane::embeddedAssetSet());
};

TEST_F(EmbeddedAssets, GetYieldsTheBuiltStartPageAndNothingForOtherKeys) {
    auto page = provider->get("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(text(*page), builtPage());
    // The origin placeholder was replaced during the build.
    EXPECT_EQ(text(*page).find("@QUORVANE_CLOUD_ORIGIN@"), std::string::npos);
    EXPECT_NE(text(*page).find("const TARGET_CLOUD_URL = \"" + std::string(quorvane::cloudOrigin()) + "\";"),
              std::string::npos);
    for (const char* key : {"/", "", "index.html", "/index.htm", "/index.html/", "/INDEX.HTML"})
        EXPECT_FALSE(provider->get(key)) << key;
    // The key with a trailing NUL is 12 bytes long, so it is compared by length and is not taken
    // as the 11-byte C string.
    EXPECT_FALSE(provider->get(std::string_view("/index.html\0", 12)));
}

TEST_F(EmbeddedAssets, IterateYieldsOnePairOfStoredCompressedBytes) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pairs;
    provider->iterate([&](std::string_view key, std::span<const std::uint8_t> stored) {
        pairs.emplace_back(std::string(key), std::vector<std::uint8_t>(stored.begin(), stored.end()));
    });
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, "/index.html");
    const std::string page = builtPage();
    // Smaller than the page, which shows the stored bytes are compressed and not raw.
    EXPECT_LT(pairs[0].second.size(), page.size());
    // The output buffer is sized to the page exactly. The call reports the written length back in
    // size.
    std::vector<std::uint8_t> decoded(page.size());
    std::size_t size = decoded.size();
    ASSERT_EQ(BrotliDecoderDecompress(pairs[0].second.size(), pairs[0].second.data(), &size, decoded.data()),
              BROTLI_DECODER_RESULT_SUCCESS);
    decoded.resize(size);
    EXPECT_EQ(text(decoded), page);
}

TEST_F(EmbeddedAssets, StartPageHasExactlyItsScriptHashAndOtherPathsNone) {
    auto sources = provider->hashSources("/index.html");
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].kind, trellis::CspHashSource::Kind::Script);
    // 53 characters, the length of a SHA-256 source as worked out in recomputedSource.
    EXPECT_EQ(sources[0].source.size(), 53u);
    // The stored hash equals one recomputed from the served page's script.
    EXPECT_EQ(sources[0].source, recomputedSource(scriptOf(text(*provider->get("/index.html")))));
    for (const char* path : {"/", "/other.html", "index.html", "/index.html/"})
        EXPECT_TRUE(provider->hashSources(path).empty()) << path;
}

TEST(PageScripts, FindsTheExactTextOfInlineScriptsOnly) {
    struct Row {
        const char* html;
        std::vector<std::string_view> scripts;
    };
    // The rows show what counts as an inline script: tag names in any case, with attributes, and
    // with blanks before the closing '>'. A src attribute in any case, even after a quoted '>',
    // leaves the script out. data-source is not src. "<scripts>" and "<noscript>" are not script
    // tags, and an unclosed script yields nothing.
    const Row rows[] = {
        {"<script>a()</script>", {"a()"}},
        {"<SCRIPT type=\"module\">\n  b();\n  </Script >", {"\n  b();\n  "}},
        {"<script src=\"x.js\"></script><script>c</script>", {"c"}},
        {"<script data-x=\"a>b\" SRC=x.js></script>", {}},
        {"<script data-source=\"1\">d</script>", {"d"}},
        {"<scripts>no</scripts><noscript>e</noscript>", {}},
        {"<script>unclosed", {}},
    };
    for (const auto& row : rows) EXPECT_EQ(embed_assets::inlineScripts(row.html), row.scripts) << row.html;
}

// The build step itself: a page whose script differs by one space gets a
// different source, equal to the one recomputed from its own script.
TEST(EmbedAssetsTool, HashFollowsTheScriptAsBuilt) {
    // The test runs the build tool on a source page whose script gains one space. It checks that
    // the generated file carries the hash of the changed script and not the stored one.
    const std::string built = builtPage();
    const std::string stored(quorvane::makeAssetProvider(quorvane::embeddedAssetSet())->hashSources("/index.html")[0].source);
    std::string changed = test_support::sourcePage();
    changed.insert(changed.find("</script>"), 1, ' ');

    // The process id in the folder name keeps concurrent runs apart.
    const auto dir = std::filesystem::temp_directory_path() / ("embed-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "dist");
    std::ofstream(dir / "dist" / "index.html", std::ios::binary) << changed;
    // The tool path and the gperf path come from build-time macros. --set fills in the origin
    // placeholder, so the generated page matches the built form.
    const std::string command = std::string(EMBED_ASSETS_TOOL) + " --dist " + (dir / "dist").string() + " --out " +
                                (dir / "out.cpp").string() + " --gperf " + GPERF_EXECUTABLE +
                                " --set QUORVANE_CLOUD_ORIGIN=" + std::string(quorvane::cloudOrigin());
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string generated = test_support::readFile((dir / "out.cpp").string());
    // Removed before the checks below, which do not end the test when they fail.
    std::filesystem::remove_all(dir);

    std::string changedBuilt = built;
    // The same space goes into the built page, because the hash covers the script after
    // placeholder substitution.
    changedBuilt.insert(changedBuilt.find("</script>"), 1, ' ');
    const std::string expected = recomputedSource(scriptOf(changedBuilt));
    EXPECT_NE(expected, stored);
    EXPECT_NE(generated.find(expected), std::string::npos);
    EXPECT_EQ(generated.find(stored), std::string::npos);
}

// A hand-made set whose stored data is broken in each of the ways that matter.
const std::vector<std::uint8_t>& validStream() {
    // Built once, on first use: the stored compressed bytes of the embedded set's asset, kept from
    // the last call of the iterate callback.
    static const std::vector<std::uint8_t> stream = [] {
        std::vector<std::uint8_t> out;
        quorvane::makeAssetProvider(quorvane::embeddedAssetSet())
            ->iterate([&](std::string_view, std::span<const std::uint8_t> s) { out.assign(s.begin(), s.end()); });
        return out;
    }();
    return stream;
}

const std::vector<std::uint8_t> kGarbage = {0x12, 0x34, 0x56, 0x78, 0x9a};
// The first half of a valid stream.
const std::vector<std::uint8_t> kTruncated(validStream().begin(), validStream().begin() + validStream().size() / 2);
// A valid stream followed by one extra byte.
const std::vector<std::uint8_t> kTrailing = [] {
    auto out = validStream();
    out.push_back(0);
    return out;
}();
// Covers garbage, a cut-off stream, trailing bytes and an empty entry.
const quorvane::EmbeddedAsset kBroken[] = {
    {"/garbage", kGarbage}, {"/truncated", kTruncated}, {"/trailing", kTrailing}, {"/empty", {}},
};

// Looks up a broken asset by exact path, or returns null.
const quorvane::EmbeddedAsset* findBroken(std::string_view key) {
    for (const auto& asset : kBroken)
        if (asset.path == key) return &asset;
    return nullptr;
}
// No page has hash sources in this set.
const quorvane::PageCspHashes* findNoPage(std::string_view) { return nullptr; }

TEST(EmbeddedAssetProvider, BrokenStoredDataYieldsNothing) {
    // A set made by hand from the broken assets, with lookups that find only them.
    auto provider = quorvane::makeAssetProvider({kBroken, {}, {}, &findBroken, &findNoPage});
    // Each kind of broken stored data gives no page.
    for (const auto& asset : kBroken) EXPECT_FALSE(provider->get(asset.path)) << asset.path;
}

}  // namespace

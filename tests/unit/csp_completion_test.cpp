/*
 * Tests the content-security-policy helpers: parseCsp and writeCsp, and completeCsp, which adds
 * 'self', per-response nonces and the page's hash sources to script-src and style-src. It also
 * writes each nonce over its placeholder in the page bytes it is given. The helpers here reread a
 * header the way a browser does, keeping duplicates, so a directive written twice would show up.
 * The fixture serves the real start page with the embedded assets and the manifest's stored
 * policy. A table then covers edge cases, from placeholders and missing directives to directives
 * kept as stored.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/csp_completion.h"
#include "lib/build_values.h"
#include "lib/embedded_asset_set.h"
#include "manifest/app_manifest.h"

namespace {

using trellis::CspHashSource;

// The header split the way a browser reads it, duplicates kept.
std::vector<std::pair<std::string, std::vector<std::string>>> directives(const std::string& header) {
    // Splits only on the exact two-character separator "; ". For example, "a x y; b ;  " gives
    // ("a", {x, y}), then ("b", {}), then ("", {}), because the piece left after the last
    // separator is a single space.
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::size_t start = 0;
    for (;;) {
        // When no separator remains, find returns npos, and min turns it into the header's end, so
        // the last piece runs to the end of the text.
        const auto end = std::min(header.find("; ", start), header.size());
        std::istringstream words(header.substr(start, end - start));
        std::string name, source;
        words >> name;
        std::vector<std::string> sources;
        while (words >> source) sources.push_back(source);
        out.emplace_back(name, sources);
        // Checked after the piece is stored, so a header that ends in "; " still yields its empty
        // final entry.
        if (end == header.size()) break;
        start = end + 2;
    }
    return out;
}

// Returns the sources of the first directive with that name. If there is none, it records a
// non-fatal failure and returns an empty list, so the calling test goes on.
std::vector<std::string> sourcesOf(const std::string& header, const std::string& name) {
    for (auto& [n, s] : directives(header))
        if (n == name) return s;
    ADD_FAILURE() << "no " << name << " in " << header;
    return {};
}

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::string text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// The values of every nonce="..." attribute, in page order.
std::vector<std::string> noncesIn(const std::string& page) {
    std::vector<std::string> out;
    const std::string attribute = "nonce=\"";
    // The search resumes one byte past the last match, and each value runs up to the next double
    // quote.
    for (auto at = page.find(attribute); at != std::string::npos; at = page.find(attribute, at + 1)) {
        const auto start = at + attribute.size();
        out.push_back(page.substr(start, page.find('"', start) - start));
    }
    return out;
}

// The stored policy text for the cloud origin, before any completion. Several tests compare the
// served header against it.
const std::string kStored = quorvane::manifest::contentSecurityPolicy(quorvane::cloudOrigin());

TEST(CspParse, SplitsTrimsAndKeepsTheEmptyLastEntry) {
    const auto entries = trellis::parseCsp(kStored);
    // Eight named directives plus one entry with an empty name, which comes from the separator at
    // the end of the stored text.
    ASSERT_EQ(entries.size(), 9u);
    const char* names[] = {"default-src", "script-src", "style-src", "font-src", "img-src",
                           "connect-src", "frame-src",  "object-src", ""};
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].name, names[i]) << i;
    EXPECT_TRUE(entries.back().sources.empty());
    EXPECT_EQ(entries[7].sources, std::vector<std::string>{"'none'"});

    // This case shows that the separator is ';' alone, that blanks around names and sources are
    // trimmed, and that the second "a" keeps its first position.
    const auto odd = trellis::parseCsp("  a  x   y ;b;a z");
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0].name, "a");
    EXPECT_EQ(odd[0].sources, std::vector<std::string>{"z"});  // a later duplicate replaces the earlier
    // The "b" entry has a name but no sources.
    EXPECT_TRUE(odd[1].sources.empty());
}

TEST(CspWrite, NameSpaceSourcesJoinedBySemicolonSpace) {
    // Each entry is written as its name, a space, then its sources joined by spaces. So "b" with
    // no sources becomes "b ", and the empty entry becomes a lone space after the final "; ".
    EXPECT_EQ(trellis::writeCsp({{"a", {"x", "y"}}, {"b", {}}, {"", {}}}), "a x y; b ;  ");
    // The trailing ';' makes parseCsp add an empty entry, which then comes back as the "  " at the
    // end.
    EXPECT_EQ(trellis::writeCsp(trellis::parseCsp("a x; b y;")), "a x; b y;  ");
}

class StartPageCompletion : public ::testing::Test {
protected:
    // Built fresh for each test.
    std::unique_ptr<trellis::AssetProvider> provider = quorvane::makeAssetProvider(quorvane::embeddedAssetSet());
    trellis::SecurityPolicy policy = quorvane::manifest::securityPolicy(quorvane::cloudOrigin());

    // Takes a new copy of the page on each call, so completeCsp replaces the placeholders in that
    // copy only. Returns the header and the page as it would be served.
    std::pair<std::string, std::string> serve() {
        auto page = *provider->get("/index.html");
        const auto hashes = provider->hashSources("/index.html");
        std::string header =
            trellis::completeCsp(*policy.contentSecurityPolicy, policy.cspModificationDisabled, hashes, page);
        return {header, text(page)};
    }
};

TEST_F(StartPageCompletion, EachResponseHasItsOwnStyleNonceWrittenIntoItsPage) {
    const auto [header1, page1] = serve();
    const auto [header2, page2] = serve();
    const auto nonces1 = noncesIn(page1), nonces2 = noncesIn(page2);
    ASSERT_EQ(nonces1.size(), 1u);
    ASSERT_EQ(nonces2.size(), 1u);
    // Two responses must not share a nonce.
    EXPECT_NE(nonces1[0], nonces2[0]);
    for (const auto& nonce : {nonces1[0], nonces2[0]}) {
        EXPECT_EQ(nonce.find_first_not_of("0123456789"), std::string::npos) << nonce;
        // Being all digits is checked first; stoull also rejects values that do not fit in 64
        // bits.
        EXPECT_NO_THROW(std::stoull(nonce)) << nonce;  // an unsigned 64-bit number
    }
    // The placeholder has been replaced in the page.
    EXPECT_EQ(page1.find("__SHELL_STYLE_NONCE__"), std::string::npos);

    // The start page has exactly one hash source, its inline script, so index 0 is that script's
    // hash.
    const std::string hash(provider->hashSources("/index.html")[0].source);
    for (const auto& [header, nonce] : {std::pair{header1, nonces1[0]}, std::pair{header2, nonces2[0]}}) {
        // Stored style sources come first, then the nonce. 'self' is already present, so it is not
        // added a second time.
        EXPECT_EQ(sourcesOf(header, "style-src"),
                  (std::vector<std::string>{"'self'", "'unsafe-inline'", "https://fonts.googleapis.com",
                                            "'nonce-" + nonce + "'"}));
        // Script-src gets no nonce, because the start page has no script placeholder; its hash
        // goes at the end.
        EXPECT_EQ(sourcesOf(header, "script-src"),
                  (std::vector<std::string>{"'self'", "'unsafe-inline'", "'unsafe-eval'",
                                            "https://checkout.razorpay.com", "https://cdn.razorpay.com", hash}));
    }
}

TEST_F(StartPageCompletion, EveryStoredDirectiveOnceWithItsSourcesAndOneEmptyEntry) {
    const auto [header, page] = serve();
    std::map<std::string, int> seen;
    // Counts each name as the browser would read it, so a directive written twice would give a
    // count of 2.
    for (const auto& [name, sources] : directives(header)) ++seen[name];
    for (const auto& entry : trellis::parseCsp(kStored)) {
        // This includes the entry with the empty name, which must appear exactly once.
        EXPECT_EQ(seen[entry.name], 1) << "'" << entry.name << "'";
        // Only the two completed directives may differ from the stored sources.
        if (entry.name != "script-src" && entry.name != "style-src") {
            EXPECT_EQ(sourcesOf(header, entry.name), entry.sources) << entry.name;
        }
    }
    // Nine distinct names, the empty one included, so completion added no directive beyond the
    // stored ones.
    EXPECT_EQ(seen.size(), 9u);
}

// A completion case. Here policy takes either the stored text or the directive map; keep is false
// or a list of directive names to leave as stored; and placeholderStays says whether "__SHELL_"
// may remain in the page.
struct CompletionRow {
    const char* name;
    trellis::Csp policy;
    trellis::CspModificationSwitch keep;
    const char* page;
    std::vector<CspHashSource> hashes;
    const char* script;  // script-src with nonces as N1, N2, ... in page order
    const char* style;
    bool placeholderStays = false;
};

// In these rows, 'self' is appended to script-src and style-src when missing. The order of what
// follows is script nonces, then hashes of the matching kind. A style hash never lands in
// script-src. In the kept-as-stored row, only style-src stays "y" and its placeholder stays;
// script-src still gets 'self'.
const CompletionRow kCompletionRows[] = {
    {"two style placeholders give two nonces in order", std::string("style-src 'self'"), false,
     "<style nonce=\"__SHELL_STYLE_NONCE__\"></style><style nonce=\"__SHELL_STYLE_NONCE__\"></style>", {},
     "'self'", "'self' 'nonce-N1' 'nonce-N2'"},
    {"no placeholders give no nonces", std::string("script-src 'self'; style-src 'self'"), false, "<p>plain</p>", {},
     "'self'", "'self'"},
    {"'self' added when lacking, never doubled", std::string("script-src https://a 'self'; style-src https://b"),
     false, "", {}, "https://a 'self'", "https://b 'self'"},
    {"script nonces, then hashes of each kind", std::string("script-src; style-src"), false,
     "<script nonce=\"__SHELL_SCRIPT_NONCE__\"></script>",
     {{CspHashSource::Kind::Style, "'sha256-st'"}, {CspHashSource::Kind::Script, "'sha256-sc'"}},
     "'self' 'nonce-N1' 'sha256-sc'", "'self' 'sha256-st'"},
    {"directives missing from the policy are made", std::string("default-src 'none'"), false, "", {}, "'self'",
     "'self'"},
    {"a directive kept as stored gets nothing", std::string("script-src x; style-src y"),
     std::vector<std::string>{"style-src"}, "<style nonce=\"__SHELL_STYLE_NONCE__\">", {}, "x 'self'", "y", true},
    {"the map form", trellis::CspDirectives{{"script-src", {"x"}}, {"style-src", {"'self'"}}}, false, "", {},
     "x 'self'", "'self'"},
};

TEST(CspCompletion, Cases) {
    for (const auto& row : kCompletionRows) {
        // completeCsp replaces placeholders in this vector, so it must be an lvalue that is read
        // again afterwards.
        auto page = bytes(row.page);
        const std::string header = trellis::completeCsp(row.policy, row.keep, row.hashes, page);
        auto nonces = noncesIn(text(page));
        std::string expectedScript = row.script, expectedStyle = row.style;
        for (std::size_t i = 0; i < nonces.size(); ++i) {
            // Builds "N1", "N2" and so on, numbered in page order, to match the way the table
            // writes its expected nonces.
            const std::string mark = std::string(1, 'N') += std::to_string(i + 1);
            for (auto* expected : {&expectedScript, &expectedStyle})
                if (auto at = expected->find(mark); at != std::string::npos) expected->replace(at, mark.size(), nonces[i]);
        }
        auto joined = [](const std::vector<std::string>& v) {
            std::string out;
            // Joins the sources with single spaces and no leading space, so the result compares
            // directly with the table text.
            for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
            return out;
        };
        EXPECT_EQ(joined(sourcesOf(header, "script-src")), expectedScript) << row.name << "\n" << header;
        EXPECT_EQ(joined(sourcesOf(header, "style-src")), expectedStyle) << row.name << "\n" << header;
        // Any leftover "__SHELL_" text means a placeholder was not replaced.
        EXPECT_EQ(text(page).find("__SHELL_") != std::string::npos, row.placeholderStays) << row.name;
    }
}

TEST(CspCompletion, KeptAsStoredServesTheStoredTextAndLeavesThePage) {
    auto page = bytes("<style nonce=\"__SHELL_STYLE_NONCE__\">");
    // With the switch set to true the stored text comes back byte for byte, with no trailing entry
    // added.
    EXPECT_EQ(trellis::completeCsp(kStored, true, {}, page), kStored);
    // The placeholder is left in place, because no nonce was made to write there.
    EXPECT_EQ(text(page), "<style nonce=\"__SHELL_STYLE_NONCE__\">");
}

}  // namespace

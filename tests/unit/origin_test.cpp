/*
 * Checks classifyOrigin, which labels a page URL Local or Remote under an OriginRules set, in
 * three setups: default rules, a custom scheme, and a front-end base URL. check runs each table
 * and, for a Remote result, also requires the URL to be kept exactly as given.
 */
#include <gtest/gtest.h>

#include "core/origin.h"

namespace {

using Kind = trellis::CallerOrigin::Kind;

struct Row {
    const char* name;
    const char* url;
    Kind expected;
};

// Default rules: per the rows, only the asset host counts as local, under http and https, with any
// port.
trellis::OriginRules windowsForm() { return {}; }

trellis::OriginRules customSchemeForm() {
    trellis::OriginRules rules;
    rules.assetScheme = "trellis";
    rules.assetHost = "localhost";
    rules.customSchemes = {"trellis"};
    return rules;
}

void check(const trellis::OriginRules& rules, std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        auto origin = trellis::classifyOrigin(row.url, rules);
        EXPECT_EQ(origin.kind, row.expected) << row.name << " (" << row.url << ")";
        // Only remote results are checked for their URL; a Local result's url is not compared.
        if (row.expected == Kind::Remote) {
            EXPECT_EQ(origin.url, row.url) << row.name;
        }
    }
}

TEST(OriginClassification, HttpAndHttpsFormsOfTheAssetOrigin) {
    // The host match ignores case but needs the exact host: subdomains, lookalike suffixes,
    // loopback addresses and other schemes are all remote.
    check(windowsForm(), {
        {"asset origin, http", "http://trellis.localhost/index.html", Kind::Local},
        {"asset origin, https", "https://trellis.localhost/", Kind::Local},
        {"asset origin with a port", "http://trellis.localhost:8080/x", Kind::Local},
        {"asset host in upper case", "http://TRELLIS.localhost/", Kind::Local},
        {"asset host under another scheme", "ftp://trellis.localhost/", Kind::Remote},
        {"cloud workspace", "https://app.quorvane.com/", Kind::Remote},
        {"development server", "http://localhost:3000/", Kind::Remote},
        {"loopback address", "http://127.0.0.1:3000/", Kind::Remote},
        {"lookalike host", "http://trellis.localhost.evil.com/", Kind::Remote},
        {"asset host as a subdomain", "http://x.trellis.localhost/", Kind::Remote},
        {"unregistered custom-scheme host", "http://other.localhost/", Kind::Remote},
        {"empty URL", "", Kind::Remote},
        {"not a URL", "::::", Kind::Remote},
        {"about:blank", "about:blank", Kind::Remote},
    });
}

TEST(OriginClassification, CustomSchemeFormOfTheBackEnd) {
    check(customSchemeForm(), {
        {"asset origin", "trellis://localhost/", Kind::Local},
        {"asset origin, deeper path", "trellis://localhost/a/b.html?q=1#f", Kind::Local},
        {"registered scheme host", "trellis://trellis.localhost/", Kind::Local},
        {"http form is not served here", "http://trellis.localhost/", Kind::Remote},
        {"same scheme, other host", "trellis://evil/", Kind::Remote},
        {"cloud workspace", "https://app.quorvane.com/", Kind::Remote},
        {"development server", "http://localhost:3000/", Kind::Remote},
    });
}

TEST(OriginClassification, FrontEndServedFromAUrlIsLocalOnSchemeHostAndPort) {
    auto rules = windowsForm();
    // With a front-end base, a page is local only when scheme, host and port all match; the path
    // does not matter.
    rules.frontendBase = trellis::parseUrl("http://localhost:3000/").value();
    check(rules, {
        {"front-end base", "http://localhost:3000/app", Kind::Local},
        {"other port", "http://localhost:3001/", Kind::Remote},
        {"other scheme", "https://localhost:3000/", Kind::Remote},
    });
}

}  // namespace

// Grant lookup: the stored table of the program, and hand-made tables for
// deny grants, remote contexts and web-view patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grants/app_authority.h"

namespace {

using grants_test::appAuthority;
using trellis::CallerOrigin;

// One local page and two remote ones. The development server counts as remote even though it is on
// localhost, and the stored table grants nothing to remote callers, so both remote origins serve
// as refusals.
const CallerOrigin kLocal = CallerOrigin::local("trellis://localhost/index.html");
const CallerOrigin kCloud = CallerOrigin::remote("https://app.quorvane.com/workspace");
const CallerOrigin kDevServer = CallerOrigin::remote("http://localhost:3000/");

// Looks up a command for the window and web view both labelled "main". The result is empty
// (nullopt) when the call is refused, and otherwise holds the grants that match.
std::optional<trellis::GrantMatches> fromMain(std::string_view identifier, const CallerOrigin& origin) {
    return appAuthority().lookup(identifier, "main", "main", origin);
}

TEST(GrantLookup, LocalMainWindowGetsEveryMatchingGrant) {
    struct Row {
        const char* identifier;
        std::size_t grants;
    };
    // The counts are how many stored grants exist per identifier. A command named by two default
    // sets is stored twice, as the resolution test counts.
    for (const Row& row : {Row{"plugin:window|title", 2}, Row{"plugin:fs|read_text_file_lines_next", 2},
                           Row{"plugin:dialog|message", 1}, Row{"plugin:webview|webview_size", 1},
                           Row{"plugin:app|trellis_version", 1}}) {
        SCOPED_TRACE(row.identifier);
        auto grants = fromMain(row.identifier, kLocal);
        ASSERT_TRUE(grants);
        EXPECT_EQ(grants->size(), row.grants);
        for (const auto& grant : *grants) EXPECT_EQ(grant.windowPatterns.at(0).text(), "main");
    }
}

TEST(GrantLookup, RefusesWhatTheTableDoesNotGrant) {
    // Identifiers are compared exactly. A changed case in any part, a trailing space, an unknown
    // plugin, a name without the "plugin:" prefix and the empty string are all refused.
    for (const char* identifier :
         {"plugin:window|set_title", "plugin:window|close", "plugin:window|start_dragging", "plugin:webview|print",
          "plugin:shell|execute", "plugin:dialog|ask", "plugin:Dialog|message", "plugin:dialog|Message",
          "PLUGIN:dialog|message", "plugin:dialog|message ", "plugin:nosuch|open", "app_command", ""}) {
        EXPECT_FALSE(fromMain(identifier, kLocal)) << identifier;
    }
}

TEST(GrantLookup, EveryGrantIsForTheLocalMainWindowOnly) {
    for (const auto& [identifier, stored] : appAuthority().allowGrants()) {
        SCOPED_TRACE(identifier);
        EXPECT_TRUE(fromMain(identifier, kLocal));
        EXPECT_FALSE(fromMain(identifier, kCloud));
        EXPECT_FALSE(fromMain(identifier, kDevServer));
        // A local caller in another window is still refused. Labels are compared case-sensitively,
        // so window "Main" does not match the "main" pattern.
        EXPECT_FALSE(appAuthority().lookup(identifier, "settings", "settings", kLocal));
        EXPECT_FALSE(appAuthority().lookup(identifier, "Main", "main", kLocal));
    }
}

// value() is only safe here because every pattern written in these tests compiles.
trellis::GlobPattern pattern(std::string_view text) { return trellis::GlobPattern::compile(text).value(); }

// Builds a grant as {context, window patterns, web view patterns, scope key}, compiling each label
// pattern. The scope key lets tests tell apart grants that otherwise look alike.
trellis::CommandGrant grant(trellis::GrantContext context, std::vector<std::string_view> windows,
                            std::vector<std::string_view> webviews = {}, std::optional<std::uint64_t> scopeKey = {}) {
    trellis::CommandGrant out{std::move(context), {}, {}, scopeKey};
    for (auto w : windows) out.windowPatterns.push_back(pattern(w));
    for (auto w : webviews) out.webviewPatterns.push_back(pattern(w));
    return out;
}

trellis::RemoteContext remote(std::string_view urlPattern) { return {pattern(urlPattern)}; }

// A small table: a deny grant for remote pages of one site and one for local
// pages, beside allow grants of every kind.
class GrantLookupHandMade : public ::testing::Test {
protected:
    // read_file holds three grants told apart by context and scope key (7, 8). exists is reachable
    // only remotely. shell|open is granted through a web view pattern only. stat has four grants
    // for the ordering rows. size holds two identical grants, to show that duplicates are both
    // kept.
    GrantLookupHandMade() {
        trellis::ResolvedGrants grants;
        grants.allowGrants["plugin:fs|read_file"] = {grant(trellis::LocalContext{}, {"main"}, {}, 7),
                                                     grant(remote("https://trusted.example/**"), {"main"}),
                                                     grant(trellis::LocalContext{}, {"other"}, {}, 8)};
        grants.allowGrants["plugin:fs|remove"] = {grant(trellis::LocalContext{}, {"main"})};
        grants.allowGrants["plugin:fs|exists"] = {grant(remote("https://*.example/**"), {"main"})};
        grants.allowGrants["plugin:shell|open"] = {grant(trellis::LocalContext{}, {"nowhere"}, {"preview-*"})};
        grants.allowGrants["plugin:fs|stat"] = {grant(trellis::LocalContext{}, {"main"}),
                                                grant(remote("https://trusted.example/**"), {"main"}),
                                                grant(trellis::LocalContext{}, {"main", "other"}),
                                                grant(trellis::LocalContext{}, {"nowhere"}, {"preview-*"})};
        grants.allowGrants["plugin:fs|size"] = {grant(trellis::LocalContext{}, {"main"}),
                                                grant(trellis::LocalContext{}, {"main"})};
        // Labels are not compared for deny grants: "elsewhere" still refuses window "main".
        grants.denyGrants["plugin:fs|remove"] = {grant(trellis::LocalContext{}, {"elsewhere"})};
        grants.denyGrants["plugin:fs|exists"] = {grant(remote("https://blocked.example/**"), {"main"})};
        authority = trellis::AccessAuthority({}, std::move(grants));
    }
    trellis::AccessAuthority authority;
};

TEST_F(GrantLookupHandMade, MatchingDenyGrantWinsOverAllowGrants) {
    EXPECT_FALSE(authority.lookup("plugin:fs|remove", "main", "main", kLocal));
    EXPECT_FALSE(authority.lookup("plugin:fs|exists", "main", "main",
                                  CallerOrigin::remote("https://blocked.example/page")));
    // A deny grant whose context does not match leaves the allow grants in force.
    auto admitted = authority.lookup("plugin:fs|exists", "main", "main", CallerOrigin::remote("https://ok.example/"));
    ASSERT_TRUE(admitted);
    // Here only the allow grant matches: one grant, not a refusal.
    EXPECT_EQ(admitted->size(), 1u);
}

TEST_F(GrantLookupHandMade, KeepsOnlyMatchingGrantsInListOrder) {
    // Of read_file's three grants, window "main" on a local page matches only the first (scope key
    // 7). The remote grant fails on context and the third fails on window label.
    auto local = authority.lookup("plugin:fs|read_file", "main", "main", kLocal);
    ASSERT_TRUE(local);
    ASSERT_EQ(local->size(), 1u);
    EXPECT_EQ((*local)[0].scopeKey, 7u);

    auto other = authority.lookup("plugin:fs|read_file", "other", "other", kLocal);
    ASSERT_TRUE(other);
    ASSERT_EQ(other->size(), 1u);
    EXPECT_EQ((*other)[0].scopeKey, 8u);

    auto trusted = authority.lookup("plugin:fs|read_file", "main", "main",
                                    CallerOrigin::remote("https://trusted.example/app"));
    ASSERT_TRUE(trusted);
    ASSERT_EQ(trusted->size(), 1u);
    EXPECT_TRUE(std::holds_alternative<trellis::RemoteContext>((*trusted)[0].context));

    // No grant's context matches this page, so the lookup refuses outright rather than returning
    // an empty list.
    EXPECT_FALSE(authority.lookup("plugin:fs|read_file", "main", "main",
                                  CallerOrigin::remote("https://untrusted.example/app")));
}

// The result names the stored grants themselves, in list order, whether all of
// an identifier's grants match or only some.
TEST_F(GrantLookupHandMade, NamesExactlyTheMatchingStoredGrantsInOrder) {
    struct Row {
        const char* identifier;
        const char* window;
        const char* webview;
        CallerOrigin origin;
        std::vector<std::size_t> stored;  // positions in the identifier's stored list
    };
    // A grant matches when its context matches and either the window label matches one of its
    // window patterns or the web view label matches one of its web view patterns. Trace for stat:
    // window "main" and web view "main" give grant 0, grant 2 (via "main") and not grant 3
    // ("nowhere", "preview-*"). Web view "preview-1" adds grant 3. Window "other" drops grant 0
    // but keeps grant 2 through "other".
    const Row rows[] = {
        {"plugin:fs|stat", "main", "main", kLocal, {0, 2}},
        {"plugin:fs|stat", "main", "preview-1", kLocal, {0, 2, 3}},
        {"plugin:fs|stat", "other", "preview-1", kLocal, {2, 3}},
        {"plugin:fs|stat", "main", "main", CallerOrigin::remote("https://trusted.example/app"), {1}},
        {"plugin:fs|size", "main", "main", kLocal, {0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.identifier) + " " + row.window + " " + row.webview);
        const auto& stored = authority.allowGrants().at(row.identifier);
        auto matches = authority.lookup(row.identifier, row.window, row.webview, row.origin);
        ASSERT_TRUE(matches);
        std::vector<const trellis::CommandGrant*> named, expected;
        // Comparing addresses passes only if each element refers to the stored grant itself; a
        // copy would have a different address.
        for (const auto& grant : *matches) named.push_back(&grant);
        for (std::size_t at : row.stored) expected.push_back(&stored[at]);
        EXPECT_EQ(named, expected);
        EXPECT_EQ(matches->size(), expected.size());
    }
}

// exists has only a remote allow grant, which a local origin never matches.
TEST_F(GrantLookupHandMade, RemoteGrantNeverMatchesALocalCall) {
    EXPECT_FALSE(authority.lookup("plugin:fs|exists", "main", "main", kLocal));
}

TEST_F(GrantLookupHandMade, AWebviewPatternAloneIsEnough) {
    // Window "main" fails the "nowhere" pattern, but web view "preview-1" matches "preview-*".
    // With web view "main", neither pattern matches.
    EXPECT_TRUE(authority.lookup("plugin:shell|open", "main", "preview-1", kLocal));
    EXPECT_FALSE(authority.lookup("plugin:shell|open", "main", "main", kLocal));
}

}  // namespace

// Cross-check of the stored grants: an independent resolver expands the
// default sets through qualified members and nested sets, for Windows, and
// must reproduce the stored allowed table and the fs global scope exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "grants/app_authority.h"

namespace {

using grants_test::appAuthority;

// Rules that carry a platform list without Windows are skipped by apply.
constexpr std::uint8_t kTargetPlatform = trellis::PlatformWindows;

// For each command identifier, the number of rules that grant or deny it, plus each module's scope
// values collected in expansion order.
struct Resolution {
    std::map<std::string, std::size_t> allowed;  // identifier -> grants
    std::map<std::string, std::size_t> denied;
    std::map<std::string, trellis::ScopeLists> globalScopes;
};

class Resolver {
public:
    explicit Resolver(const trellis::CatalogueTable& table) : table_(table) {}

    // Resolves a member as named from inside catalogueName.
    void expand(const std::string& catalogueName, const std::string& member, int depth = 0) {
        // Eight levels of nesting is taken as a cycle. An ASSERT in a void function returns only
        // from this call, so the caller keeps expanding its other members.
        ASSERT_LT(depth, 8) << "set cycle through " << member;
        // A qualified member is split at its last colon, so "core:window:x" expands as member "x"
        // of catalogue "core:window".
        if (auto colon = member.rfind(':'); colon != std::string::npos)
            return expand(member.substr(0, colon), member.substr(colon + 1), depth + 1);
        auto found = table_.find(catalogueName);
        ASSERT_NE(found, table_.end()) << catalogueName;
        const auto& catalogue = found->second;
        // "default" names the catalogue's default set. Any other name is looked up among the sets
        // first, then among the permissions, and an unknown name fails the test.
        if (member == "default") {
            ASSERT_TRUE(catalogue.defaultSet) << catalogueName;
            for (const auto& m : catalogue.defaultSet->members) expand(catalogueName, m, depth + 1);
        } else if (auto set = catalogue.permissionSets.find(member); set != catalogue.permissionSets.end()) {
            for (const auto& m : set->members) expand(catalogueName, m, depth + 1);
        } else {
            auto rule = catalogue.permissions.find(member);
            ASSERT_NE(rule, catalogue.permissions.end()) << catalogueName << ":" << member;
            apply(catalogueName, *rule);
        }
    }

    Resolution result;

private:
    void apply(const std::string& catalogueName, const trellis::PermissionRule& rule) {
        const auto& platforms = rule.platforms;
        if (platforms && std::find(platforms->begin(), platforms->end(), kTargetPlatform) == platforms->end()) return;
        // Only the "core:" prefix is dropped, so catalogue "core:window" gives identifiers such as
        // "plugin:window|title".
        std::string module = catalogueName.starts_with("core:") ? catalogueName.substr(5) : catalogueName;
        // Each rule adds one, so a command granted by two reached rules counts 2, matching two
        // stored grants.
        for (const auto& command : rule.commandsAllow) ++result.allowed["plugin:" + module + "|" + command];
        for (const auto& command : rule.commandsDeny) ++result.denied["plugin:" + module + "|" + command];
        auto& scope = result.globalScopes[module];
        if (rule.scopeAllow) scope.allow.insert(scope.allow.end(), rule.scopeAllow->begin(), rule.scopeAllow->end());
        if (rule.scopeDeny) scope.deny.insert(scope.deny.end(), rule.scopeDeny->begin(), rule.scopeDeny->end());
        // Removes the entry that operator[] created for a module with no scope values, so only
        // modules that have some are counted.
        if (scope.allow.empty() && scope.deny.empty()) result.globalScopes.erase(module);
    }

    const trellis::CatalogueTable& table_;
};

Resolution resolveGrantedDefaults() {
    Resolver resolver(appAuthority().catalogues());
    // The roots: the default set of each catalogue the application grants.
    for (const char* root : {"core", "core:window", "deep-link", "dialog", "fs", "notification", "shell"})
        resolver.expand(root, "default");
    return resolver.result;
}

TEST(GrantResolution, DefaultSetsReproduceTheStoredAllowedTable) {
    auto resolved = resolveGrantedDefaults();
    const auto& stored = appAuthority().allowGrants();

    std::vector<std::string> resolvedIds, storedIds;
    std::size_t resolvedGrants = 0, storedGrants = 0;
    for (const auto& [id, count] : resolved.allowed) {
        resolvedIds.push_back(id);
        resolvedGrants += count;
    }
    for (const auto& [id, grants] : stored) {
        storedIds.push_back(id);
        storedGrants += grants.size();
    }
    // Fails fast here, so the .at() lookups below never meet an identifier missing from the
    // resolver.
    ASSERT_EQ(storedIds, resolvedIds);
    EXPECT_EQ(storedIds.size(), 121u);
    EXPECT_EQ(storedGrants, 150u);
    EXPECT_EQ(resolvedGrants, 150u);
    EXPECT_EQ(storedIds.front(), "plugin:app|bundle_type");
    EXPECT_EQ(storedIds.back(), "plugin:window|title");

    for (const auto& [id, grants] : stored) {
        SCOPED_TRACE(id);
        EXPECT_EQ(grants.size(), resolved.allowed.at(id));
        for (const auto& grant : grants) {
            EXPECT_TRUE(std::holds_alternative<trellis::LocalContext>(grant.context));
            EXPECT_EQ(grant.windowPatterns.size(), 1u);
            // Skips the [0] access when the size check above has already failed.
            if (grant.windowPatterns.size() != 1) continue;
            EXPECT_EQ(grant.windowPatterns[0].text(), "main");
            EXPECT_TRUE(grant.webviewPatterns.empty());
            EXPECT_FALSE(grant.scopeKey);
        }
    }
}

TEST(GrantResolution, NoDenyGrantAndNoCommandScope) {
    auto resolved = resolveGrantedDefaults();
    EXPECT_TRUE(resolved.denied.empty());
    EXPECT_TRUE(appAuthority().denyGrants().empty());
    EXPECT_TRUE(appAuthority().commandScopes().empty());
    // The stored table holds no deny grants and no per-command scopes, and there is no application
    // manifest; only catalogue defaults apply.
    EXPECT_FALSE(appAuthority().hasAppManifest());
}

TEST(GrantResolution, DefaultSetsReproduceTheFsGlobalScopeValueForValue) {
    auto resolved = resolveGrantedDefaults();
    const auto& stored = appAuthority().globalScopes();
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(resolved.globalScopes.size(), 1u);
    const auto& fs = stored.at("fs");
    // Vectors are compared in order, so the resolver's expansion order and its repeats must match
    // the stored scope exactly.
    EXPECT_EQ(fs.allow, resolved.globalScopes.at("fs").allow);
    EXPECT_EQ(fs.deny, resolved.globalScopes.at("fs").deny);
    EXPECT_EQ(fs.allow.size(), 15u);
    ASSERT_EQ(fs.deny.size(), 1u);
    EXPECT_EQ(fs.deny[0], (trellis::ScopeValue{{"path", "$APPLOCALDATA/EBWebView/**"}}));
    // Repeats are kept: each per-application folder stands twice.
    EXPECT_EQ(std::count(fs.allow.begin(), fs.allow.end(), trellis::ScopeValue{{"path", "$APPLOG"}}), 2);
}

}  // namespace

// The catalogue table: counts, orders, the exceptions to the naming rule, the
// platform-bound denials, the form of every scope value, absent versus empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "grants/app_authority.h"

namespace {

using grants_test::appAuthority;
using grants_test::catalogue;
using Strings = std::vector<std::string>;

// Returns the catalogue names in the table's iteration order; the first test compares this list
// with kCounts, which checks the ordering as well as the contents.
Strings keys(const trellis::CatalogueTable& table) {
    Strings out;
    for (const auto& entry : table) out.push_back(entry.first);
    return out;
}

// Works for both the rule map and the set map because each entry exposes identifier; the result
// keeps the map's own iteration order.
template <class Map>
Strings identifiers(const Map& map) {
    Strings out;
    for (const auto& entry : map) out.push_back(entry.identifier);
    return out;
}

// Builds the identifier that the naming rule predicts: the prefix plus the command, with '_'
// turned into '-'. For example, "allow-" and "read_text_file_lines" give
// "allow-read-text-file-lines".
std::string ruleName(std::string prefix, const std::string& command) {
    std::string name = prefix + command;
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

// Merges the allow and deny lists of every rule into a set. A command named by several rules is
// counted once, which is the number the commands column of kCounts expects.
std::set<std::string> commandsNamed(const trellis::PermissionManifest& manifest) {
    std::set<std::string> commands;
    for (const auto& rule : manifest.permissions) {
        commands.insert(rule.commandsAllow.begin(), rule.commandsAllow.end());
        commands.insert(rule.commandsDeny.begin(), rule.commandsDeny.end());
    }
    return commands;
}

// Expected figures for one catalogue: number of rules, number of sets, number of distinct
// commands, and size of the default set.
struct CountsRow {
    const char* name;
    std::size_t rules, sets, commands, defaultMembers;
};
// Rows follow the byte order the table must iterate in. Each column adds up to the matching total
// checked at the end of the first test: 528 rules, 155 sets, 221 commands and 126 default members.
constexpr CountsRow kCounts[] = {
    {"core", 0, 0, 0, 9},           {"core:app", 32, 0, 16, 8},      {"core:event", 8, 0, 4, 4},
    {"core:image", 10, 0, 5, 5},    {"core:menu", 44, 0, 22, 22},    {"core:path", 16, 0, 8, 8},
    {"core:resources", 2, 0, 1, 1}, {"core:tray", 24, 0, 12, 12},    {"core:webview", 36, 0, 18, 4},
    {"core:window", 158, 0, 79, 28}, {"deep-link", 8, 0, 4, 1},      {"dialog", 10, 0, 3, 3},
    {"fs", 136, 155, 27, 3},        {"notification", 34, 0, 17, 17}, {"shell", 10, 0, 5, 1},
};

TEST(Catalogues, TableHoldsTheFifteenCataloguesInByteOrderWithTheirCounts) {
    Strings expected;
    for (const auto& row : kCounts) expected.emplace_back(row.name);
    ASSERT_EQ(keys(appAuthority().catalogues()), expected);

    std::size_t rules = 0, sets = 0, commands = 0, members = 0;
    for (const auto& row : kCounts) {
        SCOPED_TRACE(row.name);
        const auto& c = catalogue(row.name);
        EXPECT_TRUE(c.defaultSet);
        // Every later check reads through defaultSet, so a catalogue without one is recorded as a
        // failure and then skipped rather than dereferenced.
        if (!c.defaultSet) continue;
        EXPECT_EQ(c.defaultSet->identifier, "default");
        EXPECT_EQ(c.defaultSet->description, "");
        EXPECT_FALSE(c.globalScopeSchema);
        EXPECT_EQ(c.permissions.size(), row.rules);
        EXPECT_EQ(c.permissionSets.size(), row.sets);
        EXPECT_EQ(commandsNamed(c).size(), row.commands);
        EXPECT_EQ(c.defaultSet->members.size(), row.defaultMembers);
        // The default set is kept only in defaultSet; neither map may also contain an entry keyed
        // "default".
        EXPECT_FALSE(c.permissions.contains("default"));
        EXPECT_FALSE(c.permissionSets.contains("default"));
        for (const auto& set : c.permissionSets) EXPECT_EQ(set.description, "") << set.identifier;
        rules += c.permissions.size();
        sets += c.permissionSets.size();
        commands += commandsNamed(c).size();
        members += c.defaultSet->members.size();
    }
    // These totals are the column sums of kCounts, so they change only when the rows do.
    EXPECT_EQ(rules, 528u);
    EXPECT_EQ(sets, 155u);
    EXPECT_EQ(commands, 221u);
    EXPECT_EQ(members, 126u);
}

// Every command has its two rules; 440 of them hold exactly their one command.
TEST(Catalogues, NamingRuleGivesBothRulesOfEveryCommand) {
    // Counts rules in their minimal form: exactly one command in the matching list and nothing
    // else. The 221 commands give 442 rules, and 440 expected means two differ; kRuleRows lists
    // two fs allow rules that carry extra commands.
    std::size_t exact = 0;
    for (const auto& [name, c] : appAuthority().catalogues()) {
        for (const auto& command : commandsNamed(c)) {
            SCOPED_TRACE(name + " " + command);
            auto allow = c.permissions.find(ruleName("allow-", command));
            auto deny = c.permissions.find(ruleName("deny-", command));
            EXPECT_NE(allow, c.permissions.end());
            EXPECT_NE(deny, c.permissions.end());
            // A rule that is not found has already been reported; going on would dereference
            // end().
            if (allow == c.permissions.end() || deny == c.permissions.end()) continue;
            trellis::PermissionRule allowRule{.identifier = allow->identifier, .commandsAllow = {command}};
            trellis::PermissionRule denyRule{.identifier = deny->identifier, .commandsDeny = {command}};
            // Equality compares the whole rule, so any extra command, scope or field makes it
            // inexact. Each bool adds 0 or 1, so one command contributes at most 2.
            exact += (*allow == allowRule) + (*deny == denyRule);
        }
    }
    EXPECT_EQ(exact, 440u);
}

struct RuleRow {
    const char* catalogue;
    const char* identifier;
    Strings allows;
    Strings denies;
};
// The lists are compared as vectors, so their order counts. read-dirs, read-meta and scope do not
// follow the allow/deny pattern, and scope names no command at all.
const RuleRow kRuleRows[] = {
    // The two allow rules of "fs" that go beyond their own command, and their twins.
    {"fs", "allow-read-text-file-lines", {"read_text_file_lines", "read_text_file_lines_next"}, {}},
    {"fs", "deny-read-text-file-lines", {}, {"read_text_file_lines"}},
    {"fs", "allow-write-file", {"write_file", "open", "write"}, {}},
    {"fs", "deny-write-file", {}, {"write_file"}},
    {"fs", "read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}, {}},
    {"fs", "read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}, {}},
    {"fs", "scope", {}, {}},
    // The four dialog rules named after ask and confirm, all on "message".
    {"dialog", "allow-ask", {"message"}, {}},
    {"dialog", "allow-confirm", {"message"}, {}},
    {"dialog", "deny-ask", {}, {"message"}},
    {"dialog", "deny-confirm", {}, {"message"}},
    {"dialog", "allow-open", {"open"}, {}},
    {"shell", "allow-open", {"open"}, {}},
    {"fs", "allow-open", {"open"}, {}},
    {"core:app", "allow-trellis-version", {"trellis_version"}, {}},
    {"core:window", "allow-set-visible-on-all-workspaces", {"set_visible_on_all_workspaces"}, {}},
    {"notification", "deny-is-permission-granted", {}, {"is_permission_granted"}},
    {"shell", "allow-stdin-write", {"stdin_write"}, {}},
};

TEST(Catalogues, RulesHoldTheirCommandListsInOrder) {
    for (const auto& row : kRuleRows) {
        SCOPED_TRACE(std::string(row.catalogue) + " " + row.identifier);
        const auto& rules = catalogue(row.catalogue).permissions;
        auto found = rules.find(row.identifier);
        EXPECT_NE(found, rules.end());
        if (found == rules.end()) continue;
        EXPECT_EQ(found->commandsAllow, row.allows);
        EXPECT_EQ(found->commandsDeny, row.denies);
    }
    // write-all exists only as a set and read-all only as a rule (see the fs member check below),
    // so each is looked up in the map that must not hold it.
    EXPECT_FALSE(catalogue("core:webview").permissions.contains("allow-set_webview_background_color"));
    EXPECT_FALSE(catalogue("fs").permissions.contains("write-all"));
    EXPECT_FALSE(catalogue("fs").permissionSets.contains("read-all"));
}

struct DefaultRow {
    const char* catalogue;
    Strings members;
};
// Default members keep the order they were given, not byte order. "core" lists the default sets of
// its sub-catalogues as qualified names; the other catalogues name their own rules or sets.
const DefaultRow kDefaultRows[] = {
    {"core",
     {"core:path:default", "core:event:default", "core:window:default", "core:webview:default", "core:app:default",
      "core:image:default", "core:resources:default", "core:menu:default", "core:tray:default"}},
    {"core:app",
     {"allow-version", "allow-name", "allow-trellis-version", "allow-identifier", "allow-bundle-type",
      "allow-register-listener", "allow-remove-listener", "allow-supports-multiple-windows"}},
    {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
    {"core:webview",
     {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools"}},
    {"dialog", {"allow-message", "allow-save", "allow-open"}},
    {"fs", {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"}},
    {"shell", {"allow-open"}},
    {"deep-link", {"allow-get-current"}},
};

TEST(Catalogues, DefaultSetsKeepTheirOwnOrder) {
    for (const auto& row : kDefaultRows) {
        SCOPED_TRACE(row.catalogue);
        EXPECT_EQ(catalogue(row.catalogue).defaultSet->members, row.members);
    }
    const auto& notification = catalogue("notification").defaultSet->members;
    EXPECT_EQ(notification.front(), "allow-is-permission-granted");
    EXPECT_EQ(notification.back(), "allow-permission-state");
    const auto& window = catalogue("core:window").defaultSet->members;
    // For core:window the test checks only that there are no duplicate members and what the last
    // entry is.
    EXPECT_EQ(std::set<std::string>(window.begin(), window.end()).size(), window.size());
    EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
}

// Byte order: a prefix first, '-' before every letter.
struct OrderRow {
    const char* catalogue;
    bool sets;
    const char* key;
    const char* next;
};
// Each row pairs a key with the identifier that must come right after it. "allow-set-max-size"
// before "allow-set-maximizable" shows '-' sorting before letters. "scope" before "scope-app"
// shows a prefix sorting first.
constexpr OrderRow kOrderRows[] = {
    {"core:window", false, "allow-set-max-size", "allow-set-maximizable"},
    {"core:window", false, "allow-set-min-size", "allow-set-minimizable"},
    {"core:window", false, "allow-set-size", "allow-set-size-constraints"},
    {"core:window", false, "allow-unminimize", "deny-activity-name"},
    {"core:app", false, "allow-supports-multiple-windows", "allow-trellis-version"},
    {"core:app", false, "allow-trellis-version", "allow-version"},
    {"core:event", false, "allow-emit", "allow-emit-to"},
    {"fs", false, "deny-watch", "deny-webview-data-linux"},
    {"fs", false, "deny-webview-data-linux", "deny-webview-data-windows"},
    {"fs", false, "deny-webview-data-windows", "deny-write"},
    {"fs", false, "read-meta", "scope"},
    {"fs", false, "scope", "scope-app"},
    {"fs", false, "scope-app-recursive", "scope-appcache"},
    {"fs", false, "scope-temp-recursive", "scope-template"},
    {"fs", true, "allow-app-meta", "allow-app-meta-recursive"},
    {"fs", true, "allow-app-write-recursive", "allow-appcache-meta"},
    {"fs", true, "allow-applocaldata-write-recursive", "allow-applog-meta"},
    {"fs", true, "allow-temp-write-recursive", "allow-template-meta"},
    {"fs", true, "allow-video-write-recursive", "create-app-specific-dirs"},
};

TEST(Catalogues, MapsAreInByteOrder) {
    for (const auto& row : kOrderRows) {
        SCOPED_TRACE(std::string(row.catalogue) + " " + row.key);
        const auto& c = catalogue(row.catalogue);
        // The sets flag selects which of the two maps this row walks.
        Strings order = row.sets ? identifiers(c.permissionSets) : identifiers(c.permissions);
        auto at = std::find(order.begin(), order.end(), row.key);
        EXPECT_NE(at, order.end());
        if (at == order.end()) continue;
        // A key at the very end has no successor, and the comparison below would read through
        // end().
        EXPECT_NE(std::next(at), order.end());
        if (std::next(at) == order.end()) continue;
        EXPECT_EQ(*std::next(at), row.next);
    }
    // The first and last identifiers fix both ends of each fs map.
    const auto& fs = catalogue("fs");
    EXPECT_EQ(fs.permissions.begin()->identifier, "allow-copy-file");
    EXPECT_EQ(std::prev(fs.permissions.end())->identifier, "scope-video-recursive");
    EXPECT_EQ(fs.permissionSets.begin()->identifier, "allow-app-meta");
    EXPECT_EQ(std::prev(fs.permissionSets.end())->identifier, "write-files");
}

struct SetRow {
    const char* identifier;
    Strings members;
};
// Expected members of a few fs sets, compared in order. Most pair a meta, read or write entry with
// the scope rule for one directory.
const SetRow kSetRows[] = {
    {"allow-app-meta", {"read-meta", "scope-app-index"}},
    {"allow-app-read", {"read-all", "scope-app"}},
    {"allow-desktop-meta-recursive", {"read-meta", "scope-desktop-recursive"}},
    {"allow-video-write", {"write-all", "scope-video"}},
    {"allow-home-write-recursive", {"write-all", "scope-home-recursive"}},
    {"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}},
    {"write-files",
     {"allow-create", "allow-copy-file", "allow-remove", "allow-rename", "allow-truncate", "allow-ftruncate",
      "allow-write", "allow-write-file", "allow-write-text-file"}},
};

TEST(Catalogues, FsSetsFollowThePerDirectoryRule) {
    const auto& fs = catalogue("fs");
    for (const auto& row : kSetRows) {
        SCOPED_TRACE(row.identifier);
        auto found = fs.permissionSets.find(row.identifier);
        EXPECT_NE(found, fs.permissionSets.end());
        if (found == fs.permissionSets.end()) continue;
        EXPECT_EQ(found->members, row.members);
    }
    // Every member resolves inside the catalogue; only write sets name a set, and only "write-all".
    std::size_t references = 0, namingWriteAll = 0;
    for (const auto& set : fs.permissionSets)
        for (const auto& member : set.members) {
            ++references;
            bool isSet = fs.permissionSets.contains(member);
            EXPECT_TRUE(isSet || fs.permissions.contains(member)) << set.identifier << " " << member;
            if (isSet) {
                EXPECT_EQ(member, "write-all") << set.identifier;
                ++namingWriteAll;
            }
        }
    EXPECT_EQ(references, 330u);
    EXPECT_EQ(namingWriteAll, 50u);
}

// Takes the "path" string from each scope value. at() throws for a missing key and get throws for
// a non-string, either of which fails the test.
Strings paths(const std::vector<trellis::ScopeValue>& values) {
    Strings out;
    for (const auto& value : values) out.push_back(value.at("path").get<std::string>());
    return out;
}

struct ScopeRow {
    const char* identifier;
    Strings allow;
};
const ScopeRow kScopeRows[] = {
    {"scope-exe", {"$EXE", "$EXE/*"}},
    {"scope-home-recursive", {"$HOME", "$HOME/**"}},
    {"scope-applog-index", {"$APPLOG"}},
    {"scope-app-index", {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
    {"scope-app",
     {"$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA", "$APPLOCALDATA/*", "$APPCACHE",
      "$APPCACHE/*", "$APPLOG", "$APPLOG/*"}},
};

TEST(Catalogues, ScopePermissionsFollowTheirVariables) {
    const auto& rules = catalogue("fs").permissions;
    for (const auto& row : kScopeRows) {
        SCOPED_TRACE(row.identifier);
        const auto& rule = rules.at(row.identifier);
        EXPECT_TRUE(rule.scopeAllow);
        if (!rule.scopeAllow) continue;
        EXPECT_EQ(paths(*rule.scopeAllow), row.allow);
        EXPECT_TRUE(rule.commandsAllow.empty() && rule.commandsDeny.empty());
        // A pure scope rule carries only its allow scope: no commands, no deny scope and no
        // platforms.
        EXPECT_FALSE(rule.scopeDeny || rule.platforms);
    }
    std::size_t scopeRules = 0;
    for (const auto& rule : rules) scopeRules += rule.scopeAllow.has_value();
    // 75 fs rules carry an allow scope; the two web-view denials carry only deny scopes.
    EXPECT_EQ(scopeRules, 75u);
}

// The two web-view data denials are the only rules with a deny list or a platform list.
TEST(Catalogues, WebviewDataDenialsAreBoundToOnePlatformEach) {
    const auto& rules = catalogue("fs").permissions;
    const auto& windows = rules.at("deny-webview-data-windows");
    // platforms holds platform codes as bytes; each denial applies to exactly one platform.
    EXPECT_EQ(windows.platforms, std::vector<std::uint8_t>{trellis::PlatformWindows});
    EXPECT_EQ(paths(*windows.scopeDeny), Strings{"$APPLOCALDATA/EBWebView/**"});
    const auto& onLinux = rules.at("deny-webview-data-linux");
    EXPECT_EQ(onLinux.platforms, std::vector<std::uint8_t>{trellis::PlatformLinux});
    EXPECT_EQ(paths(*onLinux.scopeDeny),
              (Strings{"$APPLOCALDATA/CacheStorage/**", "$APPLOCALDATA/cookies", "$APPLOCALDATA/hsts-storage.sqlite",
                       "$APPLOCALDATA/serviceworkers/**", "$APPLOCALDATA/WebKitCache/**", "$APPLOCALDATA/databases/**",
                       "$APPLOCALDATA/localstorage/**", "$APPLOCALDATA/mediakeys/**", "$APPLOCALDATA/storage/**"}));
    for (const auto& rule : {windows, onLinux}) {
        EXPECT_TRUE(rule.commandsAllow.empty() && rule.commandsDeny.empty());
        EXPECT_FALSE(rule.scopeAllow);
    }

    // Scans every catalogue, not only fs, so a deny scope or platform list anywhere else would
    // appear as an extra entry.
    Strings bound;
    for (const auto& [name, c] : appAuthority().catalogues())
        for (const auto& rule : c.permissions)
            if (rule.platforms || rule.scopeDeny) bound.push_back(name + " " + rule.identifier);
    EXPECT_EQ(bound, (Strings{"fs deny-webview-data-linux", "fs deny-webview-data-windows"}));
}

// True only for an object with the single key "path" holding a string; a bare string such as
// "$APPLOG" fails.
bool isPathObject(const trellis::ScopeValue& value) {
    return value.is_object() && value.size() == 1 && value.contains("path") && value.at("path").is_string();
}

TEST(Catalogues, EveryScopeValueIsAnObjectWithOnlyAPath) {
    std::size_t values = 0;
    // The lambda keeps one running count across both loops below.
    auto check = [&](const std::vector<trellis::ScopeValue>& list, const std::string& where) {
        for (const auto& value : list) {
            EXPECT_TRUE(isPathObject(value)) << where << ": " << value.dump();
            ++values;
        }
    };
    for (const auto& [name, c] : appAuthority().catalogues())
        for (const auto& rule : c.permissions) {
            if (rule.scopeAllow) check(*rule.scopeAllow, rule.identifier);
            if (rule.scopeDeny) check(*rule.scopeDeny, rule.identifier);
        }
    // Rule scopes hold 155 values; the global scopes add 16 more, for 171 in total.
    EXPECT_EQ(values, 155u);
    for (const auto& [module, lists] : appAuthority().globalScopes()) {
        check(lists.allow, module);
        check(lists.deny, module);
    }
    EXPECT_EQ(values, 171u);
    EXPECT_FALSE(isPathObject(trellis::ScopeValue("$APPLOG")));
}

// Absent fields stay absent; a present list never is empty; the two differ.
TEST(Catalogues, AbsentFieldsAreNotEmptyOnes) {
    for (const auto& [name, c] : appAuthority().catalogues())
        for (const auto& rule : c.permissions) {
            SCOPED_TRACE(name + " " + rule.identifier);
            // No rule carries a description or a version.
            EXPECT_FALSE(rule.description);
            EXPECT_FALSE(rule.version);
            EXPECT_FALSE(rule.scopeAllow && rule.scopeAllow->empty());
            EXPECT_FALSE(rule.scopeDeny && rule.scopeDeny->empty());
            EXPECT_FALSE(rule.platforms && rule.platforms->empty());
        }
    const auto& scope = catalogue("fs").permissions.at("scope");
    EXPECT_FALSE(scope.scopeAllow);
    // A copy gets an empty but present allow list; the inequality shows that rule equality tells
    // an absent list from an empty one.
    auto withEmptyList = scope;
    withEmptyList.scopeAllow.emplace();
    EXPECT_NE(withEmptyList, scope);
    EXPECT_FALSE(catalogue("notification").permissions.at("allow-notify").scopeAllow);
}

}  // namespace

// The 136 permissions of the file-access catalogue.
#include <algorithm>
#include <vector>

#include "manifest/permissions/catalogue_parts.h"
#include "manifest/permissions/fs_parts.h"

namespace quorvane::manifest {
namespace {

using Name = std::string_view;
using Rules = trellis::IdentifierMap<trellis::PermissionRule>;

constexpr Name kCommands[] = {
    "copy_file",
    "create",
    "exists",
    "fstat",
    "ftruncate",
    "lstat",
    "mkdir",
    "open",
    "read",
    "read_dir",
    "read_file",
    "read_text_file",
    "read_text_file_lines",
    "read_text_file_lines_next",
    "remove",
    "rename",
    "seek",
    "size",
    "start_accessing_security_scoped_resource",
    "stat",
    "stop_accessing_security_scoped_resource",
    "truncate",
    "unwatch",
    "watch",
    "write",
    "write_file",
    "write_text_file",
};

// Permissions that allow several commands: the two allow rules that go beyond
// their own command, and the four read groups.
struct MultiAllow {
    Name identifier;
    std::vector<Name> commands;
};
const MultiAllow kMultiAllow[] = {
    {"allow-read-text-file-lines", {"read_text_file_lines", "read_text_file_lines_next"}},
    {"allow-write-file", {"write_file", "open", "write"}},
    {"read-all",
     {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines", "read_text_file_lines_next",
      "seek", "stat", "lstat", "fstat", "exists", "watch", "unwatch"}},
    {"read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}},
    {"read-files",
     {"read_file", "read", "open", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "seek",
      "stat", "lstat", "fstat", "exists"}},
    {"read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}},
};

// The web view's own data, denied on the platform whose layout it names.
struct WebviewDataDenial {
    Name identifier;
    trellis::PlatformCode platform;
    std::vector<Name> patterns;
};
const WebviewDataDenial kWebviewDataDenials[] = {
    {"deny-webview-data-linux",
     trellis::PlatformLinux,
     {"$APPLOCALDATA/CacheStorage/**", "$APPLOCALDATA/cookies", "$APPLOCALDATA/hsts-storage.sqlite",
      "$APPLOCALDATA/serviceworkers/**", "$APPLOCALDATA/WebKitCache/**", "$APPLOCALDATA/databases/**",
      "$APPLOCALDATA/localstorage/**", "$APPLOCALDATA/mediakeys/**", "$APPLOCALDATA/storage/**"}},
    {"deny-webview-data-windows", trellis::PlatformWindows, {"$APPLOCALDATA/EBWebView/**"}},
};

// The base directory "app" stands for the five per-application folders.
constexpr Name kAppFolderVariables[] = {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"};

// Any other directory D stands for the one variable "$D", upper case.
std::string variableOf(Name directory) {
    std::string variable = joined({"$", directory});
    std::transform(variable.begin(), variable.end(), variable.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return variable;
}

// For each variable V: V, then V followed by the tail (none for the index scope).
trellis::PermissionRule scopePermission(std::string identifier, Names variables, std::optional<Name> tail) {
    std::vector<trellis::ScopeValue> allow;
    allow.reserve(variables.size() * (tail ? 2 : 1));
    for (auto variable : variables) {
        allow.push_back(scopeValue(std::string(variable)));
        if (tail) allow.push_back(scopeValue(joined({variable, *tail})));
    }
    return {.identifier = std::move(identifier), .scopeAllow = std::move(allow)};
}

}  // namespace

Rules fsPermissions() {
    Rules rules;
    rules.reserve(2 * std::size(kCommands) + std::size(kMultiAllow) + std::size(kWebviewDataDenials) + 1 +
                  3 * std::size(kFsBaseDirectories));
    addNamingRules(rules, kCommands);
    // The two exceptions replace what the naming rule gave them.
    for (const auto& multi : kMultiAllow) {
        trellis::PermissionRule rule{.identifier = std::string(multi.identifier)};
        rule.commandsAllow.assign(multi.commands.begin(), multi.commands.end());
        rules.insert_or_assign(std::move(rule));
    }
    for (const auto& denial : kWebviewDataDenials) {
        rules.insert({.identifier = std::string(denial.identifier),
                      .scopeDeny = scopeValues(denial.patterns),
                      .platforms = std::vector<std::uint8_t>{denial.platform}});
    }
    rules.insert({.identifier = "scope"});
    for (auto directory : kFsBaseDirectories) {
        const std::string own = variableOf(directory);
        const Name ownVariable[] = {own};
        const Names variables = directory == "app" ? Names(kAppFolderVariables) : Names(ownVariable);
        rules.insert(scopePermission(joined({"scope-", directory}), variables, "/*"));
        rules.insert(scopePermission(joined({"scope-", directory, "-index"}), variables, std::nullopt));
        rules.insert(scopePermission(joined({"scope-", directory, "-recursive"}), variables, "/**"));
    }
    return rules;
}

}  // namespace quorvane::manifest

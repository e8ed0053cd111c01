// The 136 permissions of the file-access catalogue.
#include <vector>

#include "manifest/permissions/catalogue_parts.h"
#include "manifest/permissions/fs_parts.h"

namespace quorvane::manifest {
namespace {

using Name = std::string_view;
using Rules = trellis::OrderedMap<trellis::PermissionRule>;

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

std::vector<std::string> variablesOf(Name directory) {
    if (directory == "app") return {std::begin(kAppFolderVariables), std::end(kAppFolderVariables)};
    std::string variable = "$";
    for (char c : directory) variable += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return {variable};
}

// For each variable V: V, then V followed by the tail (none for the index scope).
trellis::PermissionRule scopePermission(std::string identifier, const std::vector<std::string>& variables,
                                        std::optional<Name> tail) {
    std::vector<trellis::ScopeValue> allow;
    for (const auto& variable : variables) {
        allow.push_back(scopeValue(variable));
        if (tail) allow.push_back(scopeValue(variable + std::string(*tail)));
    }
    return {.identifier = std::move(identifier), .scopeAllow = std::move(allow)};
}

}  // namespace

Rules fsPermissions() {
    Rules rules;
    addNamingRules(rules, kCommands);
    // The two exceptions replace what the naming rule gave them.
    for (const auto& multi : kMultiAllow) {
        trellis::PermissionRule rule{.identifier = std::string(multi.identifier)};
        rule.commandsAllow.assign(multi.commands.begin(), multi.commands.end());
        rules.insert_or_assign(rule.identifier, std::move(rule));
    }
    for (const auto& denial : kWebviewDataDenials) {
        addEntry(rules, {.identifier = std::string(denial.identifier),
                         .scopeDeny = scopeValues(denial.patterns),
                         .platforms = std::vector<std::uint8_t>{denial.platform}});
    }
    addEntry(rules, {.identifier = "scope"});
    for (auto directory : kFsBaseDirectories) {
        auto variables = variablesOf(directory);
        std::string base = "scope-" + std::string(directory);
        addEntry(rules, scopePermission(base, variables, "/*"));
        addEntry(rules, scopePermission(base + "-index", variables, std::nullopt));
        addEntry(rules, scopePermission(base + "-recursive", variables, "/**"));
    }
    return rules;
}

}  // namespace quorvane::manifest

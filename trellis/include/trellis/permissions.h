#pragma once
// Permission catalogues: the named rules and sets of each module.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "trellis/sorted_table.h"

namespace trellis {

// One scope entry of a module; in this program always {"path": "<pattern>"}.
using ScopeValue = nlohmann::json;

struct ScopeLists {
    std::vector<ScopeValue> allow;
    std::vector<ScopeValue> deny;
};

enum PlatformCode : std::uint8_t { PlatformWindows = 1, PlatformLinux = 2 };

struct PermissionRule {
    // Initialised members: a rule is written with only the fields it sets.
    std::string identifier{};
    std::vector<std::string> commandsAllow{};
    std::vector<std::string> commandsDeny{};
    std::optional<std::string> description{};
    std::optional<std::vector<ScopeValue>> scopeAllow{};
    std::optional<std::vector<ScopeValue>> scopeDeny{};
    std::optional<std::vector<std::uint8_t>> platforms{};
    std::optional<std::uint64_t> version{};
    bool operator==(const PermissionRule&) const = default;
};

struct PermissionGroup {
    std::string identifier;
    std::string description;
    std::vector<std::string> members;
};

// std::less<> on std::string compares bytes as unsigned, a prefix first.
template <class V>
using OrderedMap = std::map<std::string, V, std::less<>>;

struct PermissionManifest {
    std::optional<PermissionGroup> defaultSet;
    std::optional<nlohmann::json> globalScopeSchema;
    IdentifierMap<PermissionRule> permissions;
    IdentifierMap<PermissionGroup> permissionSets;
};

using CatalogueTable = SortedMap<PermissionManifest>;

}  // namespace trellis

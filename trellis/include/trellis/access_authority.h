#pragma once
// Resolved command grants and the authority that checks page calls against them.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "trellis/glob.h"
#include "trellis/permissions.h"

namespace trellis {

struct LocalContext {};
struct RemoteContext {
    GlobPattern urlPattern;  // matched against the calling page's URL
};
using GrantContext = std::variant<LocalContext, RemoteContext>;

struct CommandGrant {
    GrantContext context = LocalContext{};
    std::vector<GlobPattern> windowPatterns;
    std::vector<GlobPattern> webviewPatterns;
    std::optional<std::uint64_t> scopeKey;
};

using GrantTable = OrderedMap<std::vector<CommandGrant>>;

// The grants a lookup admitted, in list order: the authority's stored grants
// themselves, never copies, so a result is valid while its authority lives.
// When all of an identifier's grants match (the usual case) it views the
// stored list; otherwise it holds pointers to the ones that do.
class GrantMatches {
public:
    GrantMatches() = default;  // no grant: a call that needs none
    explicit GrantMatches(std::span<const CommandGrant> all) : all_(all) {}
    explicit GrantMatches(std::vector<const CommandGrant*> some) : some_(std::move(some)) {}

    std::size_t size() const { return all_.empty() ? some_.size() : all_.size(); }
    bool empty() const { return size() == 0; }
    const CommandGrant& operator[](std::size_t i) const { return all_.empty() ? *some_[i] : all_[i]; }

    class Iterator {
    public:
        using value_type = CommandGrant;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const GrantMatches* matches, std::size_t index) : matches_(matches), index_(index) {}
        const CommandGrant& operator*() const { return (*matches_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        const GrantMatches* matches_ = nullptr;
        std::size_t index_ = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    std::span<const CommandGrant> all_;
    std::vector<const CommandGrant*> some_;
};

struct ResolvedGrants {
    GrantTable allowGrants;
    GrantTable denyGrants;
    std::map<std::uint64_t, ScopeLists> commandScopes;
    OrderedMap<ScopeLists> globalScopes;
    bool hasAppManifest = false;
};

// Where a page call comes from: the shell's own origin, or a remote page.
struct CallerOrigin {
    enum class Kind { Local, Remote };
    Kind kind = Kind::Local;
    std::string url;  // the calling page's URL (kept for remote patterns)

    static CallerOrigin local(std::string url = {}) { return {Kind::Local, std::move(url)}; }
    static CallerOrigin remote(std::string url) { return {Kind::Remote, std::move(url)}; }
};

// Run-time scope state the shell fills as modules widen their scopes.
struct ScopeState {
    std::vector<std::string> allowed;
    std::vector<std::string> denied;
};

class AccessAuthority {
public:
    AccessAuthority() = default;
    AccessAuthority(CatalogueTable catalogues, ResolvedGrants grants);

    // The grants under which a call is admitted, in list order; none when the
    // call has no grant (or a matching deny grant).
    std::optional<GrantMatches> lookup(std::string_view identifier, std::string_view windowLabel,
                                       std::string_view webviewLabel, const CallerOrigin& origin) const;

    const CatalogueTable& catalogues() const { return catalogues_; }
    const GrantTable& allowGrants() const { return allowGrants_; }
    const GrantTable& denyGrants() const { return denyGrants_; }
    const std::map<std::uint64_t, ScopeLists>& commandScopes() const { return commandScopes_; }
    const OrderedMap<ScopeLists>& globalScopes() const { return globalScopes_; }
    bool hasAppManifest() const { return hasAppManifest_; }

    // The module's run-time scope, read and widened under its own lock.
    ScopeState globalScopeState(std::string_view module) const;

private:
    struct GuardedScopeState {
        std::mutex lock;
        OrderedMap<ScopeState> byModule;
    };

    CatalogueTable catalogues_;
    GrantTable allowGrants_;
    GrantTable denyGrants_;
    std::map<std::uint64_t, ScopeLists> commandScopes_;
    OrderedMap<ScopeLists> globalScopes_;
    std::vector<std::pair<std::uint64_t, ScopeState>> commandScopeStates_;
    std::unique_ptr<GuardedScopeState> globalScopeState_ = std::make_unique<GuardedScopeState>();
    bool hasAppManifest_ = false;
};

}  // namespace trellis

#pragma once
// Resolved command grants and the authority that checks page calls against them.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
    std::optional<std::vector<CommandGrant>> lookup(std::string_view identifier,
                                                    std::string_view windowLabel,
                                                    std::string_view webviewLabel,
                                                    const CallerOrigin& origin) const;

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

/*
 * Decides whether a page's command call is admitted and by which grants. Deny grants for the
 * identifier are checked first against the caller's origin alone. Allow grants are then filtered
 * by origin and by webview or window label. The constructor splits the resolved grant tables into
 * members and sets up one default scope state per command-scope key. Global scope state is read
 * under its own lock.
 */
#include "trellis/access_authority.h"

#include <algorithm>

namespace trellis {
namespace {

// A local grant fits only a local caller; a remote grant needs a remote caller whose URL its
// pattern matches.
bool contextMatches(const GrantContext& context, const CallerOrigin& origin) {
    if (std::holds_alternative<LocalContext>(context)) return origin.kind == CallerOrigin::Kind::Local;
    return origin.kind == CallerOrigin::Kind::Remote && std::get<RemoteContext>(context).urlPattern.matches(origin.url);
}

bool anyMatches(const std::vector<GlobPattern>& patterns, std::string_view label) {
    // An empty pattern list matches no label, because any_of over nothing is false.
    return std::any_of(patterns.begin(), patterns.end(), [&](const GlobPattern& p) { return p.matches(label); });
}

}  // namespace

AccessAuthority::AccessAuthority(CatalogueTable catalogues, ResolvedGrants grants)
    : catalogues_(std::move(catalogues)),
      allowGrants_(std::move(grants.allowGrants)),
      denyGrants_(std::move(grants.denyGrants)),
      commandScopes_(std::move(grants.commandScopes)),
      globalScopes_(std::move(grants.globalScopes)),
      hasAppManifest_(grants.hasAppManifest) {
    // One default ScopeState per command-scope key, in the order commandScopes_ yields its keys.
    commandScopeStates_.reserve(commandScopes_.size());
    for (const auto& [key, lists] : commandScopes_) commandScopeStates_.emplace_back(key, ScopeState{});
}

std::optional<GrantMatches> AccessAuthority::lookup(std::string_view identifier, std::string_view windowLabel,
                                                   std::string_view webviewLabel, const CallerOrigin& origin) const {
    // A deny grant wins whatever the labels.
    if (auto denied = denyGrants_.find(identifier); denied != denyGrants_.end())
        for (const auto& grant : denied->second)
            if (contextMatches(grant.context, origin)) return std::nullopt;

    auto allowed = allowGrants_.find(identifier);
    // An identifier with no allow entry is refused, even if no deny grant names it.
    if (allowed == allowGrants_.end()) return std::nullopt;

    const auto admits = [&](const CommandGrant& grant) {
        // A grant needs a matching context and a match on either label list; the webview labels
        // alone are enough.
        return contextMatches(grant.context, origin) &&
               (anyMatches(grant.webviewPatterns, webviewLabel) || anyMatches(grant.windowPatterns, windowLabel));
    };
    const auto& stored = allowed->second;
    // Counting first lets the common case skip a copy: when every stored grant is admitted, the
    // result is a span over the stored vector. Otherwise it is pointers to the admitted ones, for
    // example 2 pointers when 2 of 3 grants fit. Both point into this authority's tables.
    const auto kept = static_cast<std::size_t>(std::count_if(stored.begin(), stored.end(), admits));
    if (kept == 0) return std::nullopt;
    if (kept == stored.size()) return GrantMatches(std::span(stored));
    std::vector<const CommandGrant*> some;
    some.reserve(kept);
    for (const auto& grant : stored)
        if (admits(grant)) some.push_back(&grant);
    return GrantMatches(std::move(some));
}

ScopeState AccessAuthority::globalScopeState(std::string_view module) const {
    // The lock guards byModule; the state is returned by value, and a module never stored gets a
    // default ScopeState.
    std::lock_guard guard(globalScopeState_->lock);
    auto found = globalScopeState_->byModule.find(module);
    return found == globalScopeState_->byModule.end() ? ScopeState{} : found->second;
}

}  // namespace trellis

/*
 * Builds allow and deny path patterns from the scope lists and decides whether a path sent by a
 * page may be used. admit first finds an allowed pattern whose folder the path names, then opens
 * the rest by descriptor beneath that folder. covers then checks the real location against every
 * pattern, looked up again, with deny winning over allow.
 */
#include "core/file_scope.h"

#include <algorithm>

#include "core/app_paths.h"
#include "core/bridge_texts.h"

namespace trellis {
namespace {

namespace fs = std::filesystem;

// Compares whole names, so folder /a/b is above /a/b/c but not above /a/bc, and not above /a/b
// itself.
bool isBelow(const fs::path& path, const fs::path& folder) {
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end() && p != path.end();
}

// The names of path below folder when path names folder (skipping "." and
// empty names on the way to it); below it the names are kept as sent, for the
// kernel to resolve.
std::optional<std::vector<std::string>> namesBelow(const fs::path& path, const fs::path& folder) {
    const std::vector<std::string> folderNames = pathNames(folder);
    std::vector<std::string> below;
    std::size_t matched = 0;
    // relative_path drops the root, so only names are compared; with folder names home, u the path
    // /home/./u/x/../y gives x, .., y.
    for (const auto& part : path.relative_path()) {
        const std::string name = part.string();
        if (name.empty()) continue;
        if (matched == folderNames.size()) below.push_back(name);
        else if (name == folderNames[matched]) ++matched;
        else if (name != ".") return std::nullopt;
    }
    // A path that ends before it reaches the folder, such as the folder's parent, names nothing
    // below it.
    if (matched < folderNames.size()) return std::nullopt;
    return below;
}

// The "path" member of a scope value.
std::optional<std::string> patternText(const ScopeValue& value) {
    if (value.is_object())
        if (auto path = value.find("path"); path != value.end() && path->is_string()) return path->get<std::string>();
    return std::nullopt;
}

}  // namespace

Result<PathPattern> PathPattern::compile(std::string_view pattern, std::string_view identifier) {
    const std::string text(pattern);
    Reach reach = Reach::Self;
    std::string_view body = pattern;
    if (body.ends_with("/**")) {
        reach = Reach::Descendants;
        body.remove_suffix(3);
    } else if (body.ends_with("/*")) {
        reach = Reach::Children;
        body.remove_suffix(2);
    }
    if (body.find_first_of("*?[]{}") != std::string_view::npos)
        return Error{"unsupported path pattern '" + text + "'"};
    const auto slash = body.find('/');
    const std::string_view variable = body.substr(0, slash);
    auto folder = pathVariableFolder(variable, identifier);
    if (!folder) return Error{"unknown path variable in '" + text + "'"};
    fs::path full(*folder);
    if (slash != std::string_view::npos) {
        // relative_path strips a leading slash, so VAR//etc cannot make /= replace the whole
        // folder with an absolute path.
        const fs::path tail = fs::path(std::string(body.substr(slash + 1))).relative_path();
        for (const auto& part : tail)
            if (part == "..") return Error{"path pattern '" + text + "' climbs out of its folder"};
        full /= tail;
    }
    return PathPattern(std::move(full), reach);
}

std::optional<PathPattern> PathPattern::located() const {
    auto found = lookUpFolder(folder_);
    if (!found) return std::nullopt;
    return PathPattern(found.value().target(), reach_);
}

bool PathPattern::matches(const fs::path& location) const {
    switch (reach_) {
        case Reach::Self:
            return location == folder_;
        case Reach::Children:
            // With folder /f, the location /f/x matches, but /f and /f/x/y do not.
            return location.has_parent_path() && location.parent_path() == folder_;
        case Reach::Descendants:
            return location == folder_ || isBelow(location, folder_);
    }
    return false;
}

FileScope FileScope::make(const std::vector<const ScopeLists*>& commandScopes, const ScopeLists* globalScope,
                          const ScopeState& runtime, std::string_view identifier) {
    FileScope scope;
    auto addValue = [&](std::optional<std::string> text, bool deny) {
        auto compiled = text ? PathPattern::compile(*text, identifier) : Result<PathPattern>(Error{"not a path"});
        if (compiled) (deny ? scope.denied_ : scope.allowed_).push_back(std::move(compiled).value());
        else if (deny) scope.denyAll_ = true;
    };
    std::vector<const ScopeLists*> lists = commandScopes;
    if (globalScope) lists.push_back(globalScope);
    for (const ScopeLists* list : lists) {
        for (const auto& value : list->allow) addValue(patternText(value), false);
        for (const auto& value : list->deny) addValue(patternText(value), true);
    }
    for (const auto& text : runtime.allowed) addValue(text, false);
    for (const auto& text : runtime.denied) addValue(text, true);
    return scope;
}

Result<OpenedPath> FileScope::admit(std::string_view pathAsSent, const std::optional<std::string>& base) const {
    const Error forbidden{texts::fill(texts::kForbiddenPath, pathAsSent)};
    // A NUL byte would end the name the system receives early, so such a path is refused outright.
    if (pathAsSent.empty() || pathAsSent.find('\0') != std::string_view::npos || denyAll_) return forbidden;
    fs::path path{std::string(pathAsSent)};
    if (path.is_relative()) {
        // A relative path with no base is refused and never joined to the process's working
        // folder.
        if (!base) return forbidden;
        path = fs::path(*base) / path;
    }
    // Allowed patterns are tried in order. The first one that names the path and opens it decides,
    // even when covers then refuses it.
    for (const auto& pattern : allowed_) {
        auto names = namesBelow(path, pattern.folder());
        if (!names) continue;
        auto folder = lookUpFolder(pattern.folder());
        if (!folder) continue;
        // This counts the names of the pattern's own folder that do not exist yet; covers leaves
        // those unchecked.
        const std::size_t configuredMissing = folder.value().missing.size();
        auto opened = lookUpBeneath(std::move(folder).value(), *names);
        if (!opened) continue;  // a ".." that climbs out of this folder may stay inside another allowed one
        if (!covers(opened.value(), configuredMissing)) return forbidden;
        return opened;
    }
    return forbidden;
}

// Decided on where the path really leads, with the patterns' folders looked up
// now: the object, and every folder below the configured ones that making the
// path would make.
bool FileScope::covers(const OpenedPath& opened, std::size_t configuredMissing) const {
    std::vector<PathPattern> allowed;
    std::vector<PathPattern> denied;
    // An allow pattern whose folder cannot be looked up is dropped. A deny pattern that cannot be
    // located refuses everything, since it could not be checked.
    for (const auto& pattern : allowed_)
        if (auto located = pattern.located()) allowed.push_back(std::move(*located));
    for (const auto& pattern : denied_) {
        auto located = pattern.located();
        if (!located) return false;
        denied.push_back(std::move(*located));
    }
    auto inScope = [&](const fs::path& location) {
        auto matching = [&](const PathPattern& pattern) { return pattern.matches(location); };
        return std::none_of(denied.begin(), denied.end(), matching) &&
               std::any_of(allowed.begin(), allowed.end(), matching);
    };
    fs::path location = opened.location;
    // Each turn checks location before the next missing name is added, once more than
    // configuredMissing names are in it. With configuredMissing 1 and missing a, b, c, the checks
    // are location/a/b and finally location/a/b/c.
    for (std::size_t i = 0; i < opened.missing.size(); ++i) {
        if (i > configuredMissing && !inScope(location)) return false;
        location /= opened.missing[i];
    }
    return inScope(location);
}

}  // namespace trellis

#include "core/file_scope.h"

#include <algorithm>
#include <system_error>

#include "core/app_paths.h"
#include "core/bridge_texts.h"

namespace trellis {
namespace {

namespace fs = std::filesystem;

fs::path canonicalForm(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

bool isBelow(const fs::path& path, const fs::path& folder) {
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end() && p != path.end();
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
        const fs::path tail = fs::path(std::string(body.substr(slash + 1))).relative_path();
        for (const auto& part : tail)
            if (part == "..") return Error{"path pattern '" + text + "' climbs out of its folder"};
        full /= tail;
    }
    return PathPattern(canonicalForm(full), reach);
}

bool PathPattern::matches(const fs::path& canonical) const {
    switch (reach_) {
        case Reach::Self:
            return canonical == folder_;
        case Reach::Children:
            return canonical.has_parent_path() && canonical.parent_path() == folder_;
        case Reach::Descendants:
            return canonical == folder_ || isBelow(canonical, folder_);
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

Result<fs::path> FileScope::admit(std::string_view pathAsSent, const std::optional<std::string>& base) const {
    const Error forbidden{texts::fill(texts::kForbiddenPath, pathAsSent)};
    if (pathAsSent.empty() || pathAsSent.find('\0') != std::string_view::npos || denyAll_) return forbidden;
    fs::path path{std::string(pathAsSent)};
    if (path.is_relative()) {
        if (!base) return forbidden;
        path = fs::path(*base) / path;
    }
    const fs::path canonical = canonicalForm(path);
    for (const auto& pattern : denied_)
        if (pattern.matches(canonical)) return forbidden;
    for (const auto& pattern : allowed_)
        if (pattern.matches(canonical)) return canonical;
    return forbidden;
}

}  // namespace trellis

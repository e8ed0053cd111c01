#pragma once
// The file-access scope: which paths the "fs" module may touch. Patterns are a
// path variable, literal folder names, and optionally a trailing "/*" (the
// folder's direct entries) or "/**" (the folder and everything below it).
// Paths and patterns are compared in canonical form, so ".." segments and
// symbolic links cannot lead out of an allowed folder or into a denied one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/access_authority.h"
#include "trellis/result.h"

namespace trellis {

class PathPattern {
public:
    enum class Reach { Self, Children, Descendants };
    // Fails for an unknown variable or a wildcard anywhere but at the end.
    static Result<PathPattern> compile(std::string_view pattern, std::string_view identifier);
    bool matches(const std::filesystem::path& canonical) const;

private:
    PathPattern(std::filesystem::path folder, Reach reach) : folder_(std::move(folder)), reach_(reach) {}
    std::filesystem::path folder_;  // canonical
    Reach reach_;
};

class FileScope {
public:
    // Allowed: the command scopes' allow values, then the global scope's, then
    // the run-time scope's; denied likewise. A deny pattern that cannot be
    // compiled denies everything, an allow pattern that cannot be compiled
    // admits nothing.
    static FileScope make(const std::vector<const ScopeLists*>& commandScopes, const ScopeLists* globalScope,
                          const ScopeState& runtime, std::string_view identifier);

    // The canonical path to operate on, or "forbidden path: {}" with the path
    // as sent. base is the folder a relative path is joined to.
    Result<std::filesystem::path> admit(std::string_view pathAsSent,
                                        const std::optional<std::string>& base) const;

private:
    std::vector<PathPattern> allowed_;
    std::vector<PathPattern> denied_;
    bool denyAll_ = false;
};

}  // namespace trellis

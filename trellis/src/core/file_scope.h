#pragma once
// The file-access scope: which paths the "fs" module may touch. Patterns are a
// path variable, literal folder names, and optionally a trailing "/*" (the
// folder's direct entries) or "/**" (the folder and everything below it).
// A path is looked up by descriptor beneath an allowed folder it names, so
// neither ".." nor a symbolic link leads out of that folder, and the decision
// is taken on the real location of what was opened: the caller reads and makes
// through the descriptor it gets, never by the path again.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/path_lookup.h"
#include "trellis/access_authority.h"
#include "trellis/result.h"

namespace trellis {

class PathPattern {
public:
    enum class Reach { Self, Children, Descendants };
    // Fails for an unknown variable or a wildcard anywhere but at the end.
    static Result<PathPattern> compile(std::string_view pattern, std::string_view identifier);
    // The folder as configured (links in it not resolved).
    const std::filesystem::path& folder() const { return folder_; }
    bool matches(const std::filesystem::path& location) const;
    // The same pattern about where its folder really is (or would be made);
    // nothing when that cannot be looked up.
    std::optional<PathPattern> located() const;

private:
    PathPattern(std::filesystem::path folder, Reach reach) : folder_(std::move(folder)), reach_(reach) {}
    std::filesystem::path folder_;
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

    // The path opened beneath an allowed folder it names, or "forbidden path:
    // {}" with the path as sent. base is the folder a relative path is joined
    // to. Any failure to look the path up refuses it, but a path whose last
    // names do not exist yet is admitted when every folder that making it
    // would make is in the scope (the missing folders of an allowed pattern
    // itself aside).
    Result<OpenedPath> admit(std::string_view pathAsSent, const std::optional<std::string>& base) const;

private:
    bool covers(const OpenedPath& opened, std::size_t configuredMissing) const;

    std::vector<PathPattern> allowed_;
    std::vector<PathPattern> denied_;
    bool denyAll_ = false;
};

}  // namespace trellis

/*
 * Implements the "path" commands as string work on std::filesystem paths. The exceptions are
 * resolve, which reads the working directory, and resolve_directory, which asks baseDirectory for
 * a named folder. Every path answer passes through normalized, so results share one spelling.
 * Single-path commands are registered through onePath, which reads "path" and hands it to a plain
 * rule function.
 */
#include "modules/core_modules.h"

#include <filesystem>

#include "trellis/call_site.h"
#include "core/app_paths.h"
#include "modules/args.h"
#include "modules/command_module.h"

namespace trellis {
namespace {

namespace fs = std::filesystem;

// Normalizes lexically without touching the disk and drops trailing slashes, except on a lone
// root: "a/b/../c/" becomes "a/c", and "" becomes ".".
std::string normalized(const fs::path& path) {
    if (path.empty()) return ".";
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.ends_with('/')) text.pop_back();
    return text.empty() ? "." : text;
}

// One path argument in, one answer out.
using PathRule = Result<nlohmann::json> (*)(const fs::path&, const nlohmann::json& args);

Result<nlohmann::json> basename(const fs::path& path, const nlohmann::json& args) {
    const fs::path clean = fs::path(normalized(path));
    std::string name = clean.filename().string();
    if (name.empty() || name == "." || name == "..") return Error{"Couldn't get the basename"};
    auto ext = TRELLIS_TRY(optionalArg<std::string>(args, "ext"));
    // The suffix is removed only when it is shorter than the name: "file.txt" with ".txt" gives
    // "file", but ".txt" alone stays.
    if (ext && name.size() > ext->size() && name.ends_with(*ext))
        name.resize(name.size() - ext->size());
    return nlohmann::json(name);
}

Result<nlohmann::json> dirname(const fs::path& path, const nlohmann::json&) {
    const fs::path clean = fs::path(normalized(path));
    // Fails for a bare name such as "a" and for the root itself; "/a" gives "/".
    if (!clean.has_parent_path() || clean == clean.root_path()) return Error{"Couldn't get the parent directory"};
    return nlohmann::json(clean.parent_path().string());
}

Result<nlohmann::json> extname(const fs::path& path, const nlohmann::json&) {
    const std::string ext = fs::path(normalized(path)).extension().string();
    // Needs at least one character after the dot: "a." fails, "a.tar.gz" gives "gz", and a
    // dot-file such as ".profile" has no extension under std::filesystem.
    if (ext.size() < 2) return Error{"Couldn't get the extension of the file"};
    return nlohmann::json(ext.substr(1));
}

Result<nlohmann::json> isAbsolute(const fs::path& path, const nlohmann::json&) {
    return nlohmann::json(path.is_absolute());
}

Result<nlohmann::json> normalize(const fs::path& path, const nlohmann::json&) {
    return nlohmann::json(normalized(path));
}

class PathModule final : public CommandModule {
public:
    PathModule() : CommandModule("path") {
        onePath("basename", basename);
        onePath("dirname", dirname);
        onePath("extname", extname);
        onePath("is_absolute", isAbsolute);
        onePath("normalize", normalize);
        onSync("join", [](const Invocation& call) -> Result<nlohmann::json> {
            auto parts = TRELLIS_TRY(arg<std::vector<std::string>>(call.args, "paths"));
            fs::path joined;
            // An absolute part replaces everything joined before it, per std::filesystem: ["a",
            // "/b"] joins to "/b".
            for (const auto& part : parts) joined /= part;
            return nlohmann::json(normalized(joined));
        });
        onSync("resolve", [](const Invocation& call) -> Result<nlohmann::json> {
            auto parts = TRELLIS_TRY(arg<std::vector<std::string>>(call.args, "paths"));
            std::error_code ec;
            // Starts from the working directory; the error code keeps a failure from throwing.
            fs::path resolved = fs::current_path(ec);
            for (const auto& part : parts) resolved /= part;
            return nlohmann::json(normalized(resolved));
        });
        onSync("resolve_directory", [](const Invocation& call) -> Result<nlohmann::json> {
            auto name = TRELLIS_TRY(arg<std::string>(call.args, "directory"));
            auto tail = TRELLIS_TRY(optionalArg<std::string>(call.args, "path"));
            // The folder depends on the name and the app's config identifier; a name baseDirectory
            // does not know yields the error below.
            auto folder = baseDirectory(name, call.site.platform.context().config.identifier);
            if (!folder) return Error{"unknown path: no folder for base directory " + name};
            fs::path resolved(*folder);
            if (tail) resolved /= *tail;
            return nlohmann::json(normalized(resolved));
        });
    }

private:
    void onePath(std::string command, PathRule rule) {
        onSync(std::move(command), [rule](const Invocation& call) -> Result<nlohmann::json> {
            auto path = TRELLIS_TRY(arg<std::string>(call.args, "path"));
            return rule(fs::path(path), call.args);
        });
    }
};

}  // namespace

std::unique_ptr<Module> makePathModule() { return std::make_unique<PathModule>(); }

}  // namespace trellis

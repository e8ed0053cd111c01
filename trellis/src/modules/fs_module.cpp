#include <glib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "trellis/call_site.h"
#include "core/app_paths.h"
#include "core/main_dispatch.h"
#include "modules/args.h"
#include "modules/command_module.h"
#include "modules/fs_scope_of.h"
#include "trellis/modules.h"

namespace trellis {
namespace {

namespace fs = std::filesystem;

using LineReader = std::shared_ptr<std::ifstream>;

// The path a command names, checked against the scope before anything on disk
// is touched.
Result<fs::path> admittedPath(const Invocation& call) {
    auto path = arg<std::string>(call.args, "path");
    if (!path) return path.error();
    auto baseName = optionalArg<std::string>(call.args, "options/baseDir");
    if (!baseName) return baseName.error();
    std::optional<std::string> base;
    if (baseName.value()) {
        base = baseDirectory(*baseName.value(), call.site.platform.context().config.identifier);
        if (!base) return Error{"unknown base directory " + *baseName.value()};
    }
    return fsScopeOf(call).admit(path.value(), base);
}

Error failed(std::string_view what, const fs::path& path, const std::error_code& ec) {
    return Error{"failed to " + std::string(what) + " " + path.string() + ": " + ec.message()};
}

Result<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"failed to open file " + path.string()};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Error{"failed to read file " + path.string()};
    return bytes;
}

bool validUtf8(const std::string& text) { return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr); }

// Reads a file off the main thread; answers on it.
void readFile(const Invocation& call, Reply reply, bool asText) {
    auto path = admittedPath(call);
    if (!path) return reply(path.error());
    runOffMain<Result<nlohmann::json>>(
        [path = path.value(), asText]() -> Result<nlohmann::json> {
            auto bytes = readWhole(path);
            if (!bytes) return bytes.error();
            if (!asText) return nlohmann::json(std::vector<std::uint8_t>(bytes.value().begin(), bytes.value().end()));
            if (!validUtf8(bytes.value())) return Error{"file is not valid UTF-8: " + path.string()};
            return nlohmann::json(std::move(bytes).value());
        },
        std::move(reply));
}

class FsModule final : public CommandModule {
public:
    FsModule() : CommandModule(std::string(kFsModuleName)) {
        onSync("exists", [](const Invocation& call) -> Result<nlohmann::json> {
            auto path = admittedPath(call);
            if (!path) return path.error();
            std::error_code ec;
            return nlohmann::json(fs::exists(path.value(), ec));
        });
        onSync("mkdir", [](const Invocation& call) -> Result<nlohmann::json> {
            auto path = admittedPath(call);
            if (!path) return path.error();
            auto recursive = optionalArg<bool>(call.args, "options/recursive");
            if (!recursive) return recursive.error();
            std::error_code ec;
            if (recursive.value().value_or(false)) fs::create_directories(path.value(), ec);
            else if (!fs::create_directory(path.value(), ec) && !ec) ec = std::make_error_code(std::errc::file_exists);
            if (ec) return failed("create directory", path.value(), ec);
            return nlohmann::json(nullptr);
        });
        onSync("read_dir", [](const Invocation& call) -> Result<nlohmann::json> {
            auto path = admittedPath(call);
            if (!path) return path.error();
            std::error_code ec;
            nlohmann::json entries = nlohmann::json::array();
            for (fs::directory_iterator it(path.value(), ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code statError;
                entries.push_back({{"name", it->path().filename().string()},
                                   {"isDirectory", it->is_directory(statError)},
                                   {"isFile", it->is_regular_file(statError)},
                                   {"isSymlink", it->is_symlink(statError)}});
            }
            if (ec) return failed("read directory", path.value(), ec);
            return entries;
        });
        on("read_file", [](const Invocation& call, Reply reply) { readFile(call, std::move(reply), false); });
        on("read_text_file", [](const Invocation& call, Reply reply) { readFile(call, std::move(reply), true); });
        onSync("read_text_file_lines", [](const Invocation& call) -> Result<nlohmann::json> {
            auto path = admittedPath(call);
            if (!path) return path.error();
            auto reader = std::make_shared<std::ifstream>(path.value());
            if (!*reader) return Error{"failed to open file " + path.value().string()};
            return nlohmann::json(call.site.resources.add(LineReader(std::move(reader))));
        });
        onSync("read_text_file_lines_next", [](const Invocation& call) -> Result<nlohmann::json> {
            auto rid = arg<std::uint64_t>(call.args, "rid");
            if (!rid) return rid.error();
            auto reader = call.site.resources.get<LineReader>(rid.value());
            if (!reader) return reader.error();
            std::string line;
            if (!std::getline(**reader.value(), line)) {
                call.site.resources.close(rid.value());
                return nlohmann::json{{"line", nullptr}, {"done", true}};
            }
            if (line.ends_with('\r')) line.pop_back();
            if (!validUtf8(line)) return Error{"line is not valid UTF-8"};
            return nlohmann::json{{"line", line}, {"done", false}};
        });
    }
};

}  // namespace

std::unique_ptr<Module> fsModule() { return std::make_unique<FsModule>(); }

}  // namespace trellis

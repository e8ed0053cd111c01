/*
 * Implements the file-system module: checking, making and listing paths, reading whole files as
 * bytes or text, and reading text files line by line. Each command resolves its path, with an
 * optional named base folder, and the file scope must admit and open it before anything on disk is
 * touched. Whole-file reads run off the main thread with a copy of the scope and answer on the
 * main thread. Line reading opens a stream that is kept as a resource under a number;
 * read_text_file_lines_next advances it and closes it once the end is reached.
 */
#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "trellis/call_site.h"
#include "core/app_paths.h"
#include "core/byte_array_text.h"
#include "core/descriptor_io.h"
#include "core/main_dispatch.h"
#include "modules/args.h"
#include "modules/command_module.h"
#include "modules/fs_scope_of.h"
#include "trellis/modules.h"

namespace trellis {
namespace {

namespace fs = std::filesystem;

using LineReader = std::shared_ptr<FILE>;

// What a command names: the path as sent, the folder a relative one is joined
// to, and the scope that decides on it (a copy, so that work off the main
// thread checks it where it reads).
struct NamedPath {
    FileScope scope;
    std::string path;
    std::optional<std::string> base;

    // Checks the path against the scope and opens it; it is called where the reading happens,
    // including off the main thread.
    Result<OpenedPath> admitted() const { return scope.admit(path, base); }
};

Result<NamedPath> namedPath(const Invocation& call) {
    auto path = TRELLIS_TRY(arg<std::string>(call.args, "path"));
    // baseDir is a name, resolved together with the app's identifier to a folder; a name that
    // baseDirectory does not know fails the command.
    auto baseName = TRELLIS_TRY(optionalArg<std::string>(call.args, "options/baseDir"));
    std::optional<std::string> base;
    if (baseName) {
        base = baseDirectory(*baseName, call.site.platform.context().config.identifier);
        if (!base) return Error{"unknown base directory " + *baseName};
    }
    return NamedPath{fsScopeOf(call), std::move(path), std::move(base)};
}

// The path a command names, checked against the scope and opened before
// anything on disk is read or made.
Result<OpenedPath> admittedPath(const Invocation& call) {
    auto named = TRELLIS_TRY(namedPath(call));
    return named.admitted();
}

// Given an explicit length, g_utf8_validate also rejects a zero byte inside the text.
bool validUtf8(const std::string& text) { return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr); }

// Reads a file off the main thread, where its answer's text is written too;
// answers on the main thread.
void readFile(const Invocation& call, Reply reply, bool asText) {
    auto named = namedPath(call);
    // Argument errors are answered at once, before any work is queued off the main thread.
    if (!named) return reply(named.error());
    runOffMain<Result<Answer>>(
        [named = std::move(named).value(), asText]() -> Result<Answer> {
            // Admission happens in the worker, right where the file is read.
            auto path = TRELLIS_TRY(named.admitted());
            auto bytes = TRELLIS_TRY(readWhole(path));
            // Bytes are answered as ready-made JSON text from byteArrayText; text must be valid
            // UTF-8 and is answered as one JSON string.
            if (!asText) return JsonText{byteArrayText(bytes)};
            if (!validUtf8(bytes)) return Error{"file is not valid UTF-8: " + path.location.string()};
            return JsonText{nlohmann::json(std::move(bytes)).dump()};
        },
        std::move(reply));
}

// An entry as it is; for a link, also what it leads to when the scope admits that.
nlohmann::json entryOf(const NamedPath& folder, int folderFd, const std::string& name) {
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW stats the entry itself, so a link is reported as a link rather than as
    // what it points to.
    bool known = fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    const bool link = known && S_ISLNK(status.st_mode);
    if (link) {
        // The link is admitted through the scope as the folder path joined with the name. A target
        // the scope refuses, or one that does not exist, leaves isDirectory and isFile false.
        auto target = folder.scope.admit((fs::path(folder.path) / name).string(), folder.base);
        known = target && target.value().exists() && fstat(target.value().fd.get(), &status) == 0;
    }
    // A link to an admitted folder, for example, gives isDirectory true and isSymlink true.
    return {{"name", name},
            {"isDirectory", known && S_ISDIR(status.st_mode)},
            {"isFile", known && S_ISREG(status.st_mode)},
            {"isSymlink", link}};
}

class FsModule final : public CommandModule {
public:
    FsModule() : CommandModule(std::string(kFsModuleName)) {
        onSync("exists", [](const Invocation& call) -> Result<nlohmann::json> {
            auto path = TRELLIS_TRY(admittedPath(call));
            return nlohmann::json(path.exists());
        });
        onSync("mkdir", [](const Invocation& call) -> Result<nlohmann::json> {
            auto path = TRELLIS_TRY(admittedPath(call));
            auto recursive = TRELLIS_TRY(optionalArg<bool>(call.args, "options/recursive"));
            TRELLIS_TRY(makeFolders(path, recursive.value_or(false)));
            return nlohmann::json(nullptr);
        });
        onSync("read_dir", [](const Invocation& call) -> Result<nlohmann::json> {
            auto named = TRELLIS_TRY(namedPath(call));
            auto path = TRELLIS_TRY(named.admitted());
            // The path is reopened as a directory descriptor, so a file path fails here.
            auto fd = TRELLIS_TRY(reopen(path, O_RDONLY | O_DIRECTORY, "read directory"));
            std::unique_ptr<DIR, int (*)(DIR*)> folder(fdopendir(fd.get()), closedir);
            if (!folder) return systemError("read directory", path.location, errno);
            // The DIR now owns the descriptor and closedir will close it, so the unique owner lets
            // it go to avoid a second close.
            fd.release();
            nlohmann::json entries = nlohmann::json::array();
            // readdir returns null both at the end and on an error, so errno is cleared before
            // each call; a nonzero errno after the loop means an error.
            errno = 0;
            while (const dirent* entry = readdir(folder.get())) {
                const std::string name = entry->d_name;
                // The "." and ".." entries are left out.
                if (name != "." && name != "..") entries.push_back(entryOf(named, dirfd(folder.get()), name));
                errno = 0;
            }
            if (errno != 0) return systemError("read directory", path.location, errno);
            return entries;
        });
        on("read_file", [](const Invocation& call, Reply reply) { readFile(call, std::move(reply), false); });
        on("read_text_file", [](const Invocation& call, Reply reply) { readFile(call, std::move(reply), true); });
        onSync("read_text_file_lines", [](const Invocation& call) -> Result<nlohmann::json> {
            auto path = TRELLIS_TRY(admittedPath(call));
            auto fd = TRELLIS_TRY(reopen(path, O_RDONLY, "open file"));
            struct stat status {};
            if (fstat(fd.get(), &status) != 0) return systemError("open file", path.location, errno);
            // A folder is refused before any stream is made over it.
            if (S_ISDIR(status.st_mode)) return systemError("read file", path.location, EISDIR);
            LineReader reader(fdopen(fd.get(), "r"), fclose);
            if (!reader) return systemError("open file", path.location, errno);
            // The FILE now owns the descriptor; fclose closes it when the last shared owner goes.
            fd.release();
            // The stream is kept as a resource, and the page gets its number to pass back as rid.
            return nlohmann::json(call.site.resources.add(std::move(reader)));
        });
        onSync("read_text_file_lines_next", [](const Invocation& call) -> Result<nlohmann::json> {
            auto rid = TRELLIS_TRY(arg<std::uint64_t>(call.args, "rid"));
            auto reader = TRELLIS_TRY(call.site.resources.get<LineReader>(rid));
            char* raw = nullptr;
            std::size_t capacity = 0;
            // getline allocates or grows raw as needed, and owned frees it whatever the outcome.
            const ssize_t length = getline(&raw, &capacity, reader->get());
            // errno is saved at once, before a later call can change it.
            const int error = errno;
            const std::unique_ptr<char, void (*)(void*)> owned(raw, std::free);
            // A negative length is either a read error, which is answered with its error text, or
            // the end of the file, where the resource is closed and done is reported.
            if (length < 0) {
                if (std::ferror(reader->get()))
                    return Error{std::string("failed to read line: ") + std::strerror(error)};
                call.site.resources.close(rid);
                return nlohmann::json{{"line", nullptr}, {"done", true}};
            }
            std::string line(raw, static_cast<std::size_t>(length));
            // Line endings are removed, so "a\r\n" and "a\n" both give "a".
            if (line.ends_with('\n')) line.pop_back();
            if (line.ends_with('\r')) line.pop_back();
            // A line that is not UTF-8 fails this call, but the resource stays open.
            if (!validUtf8(line)) return Error{"line is not valid UTF-8"};
            return nlohmann::json{{"line", line}, {"done", false}};
        });
    }
};

}  // namespace

std::unique_ptr<Module> fsModule() { return std::make_unique<FsModule>(); }

}  // namespace trellis

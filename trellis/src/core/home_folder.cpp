/*
 * Picks the home folder from HOME or, failing that, from the password database entry for the real
 * user id; each is accepted only if isUsableHome passes it.
 */
#include "core/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace trellis {
namespace {

constexpr std::size_t kFirstEntryBuffer = 1024;
constexpr std::size_t kLargestEntryBuffer = 1 << 20;

std::optional<std::string> passwordDatabaseHome() {
    std::vector<char> buffer(kFirstEntryBuffer);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    // getpwuid_r answers ERANGE while the buffer is too small, so the buffer doubles from 1 KiB up
    // to 1 MiB, at most eleven sizes.
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kLargestEntryBuffer)
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || !found->pw_dir) return std::nullopt;
    return std::string(found->pw_dir);
}

}  // namespace

bool isUsableHome(std::string_view path) {
    const std::filesystem::path home(path);
    // lexically_normal reduces "/", "//" or "/.." to the root, whose relative part is empty.
    return home.is_absolute() && !home.lexically_normal().relative_path().empty();
}

std::optional<std::string> chooseHome(const char* homeVariable, AccountHome accountHome) {
    if (homeVariable && isUsableHome(homeVariable)) return std::string(homeVariable);
    auto account = accountHome();
    if (account && isUsableHome(*account)) return account;
    return std::nullopt;
}

std::optional<std::string> homeFolder() { return chooseHome(std::getenv("HOME"), passwordDatabaseHome); }

}  // namespace trellis

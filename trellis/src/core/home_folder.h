#pragma once
// The user's home folder: HOME when it names one, else the account's home in
// the password database. A home counts only when it is an absolute path other
// than the root: the per-user folders below it must never land at the top of
// the file system, where they would be everyone's.
#include <optional>
#include <string>
#include <string_view>

namespace trellis {

// Whether path may serve as a home: absolute, and not the root by any spelling.
bool isUsableHome(std::string_view path);

// Where the account's home lies, as the password database says.
using AccountHome = std::optional<std::string> (*)();

// The home homeVariable (HOME's value, null when unset) names, else the one
// accountHome gives (asked only then); nothing when neither is usable.
std::optional<std::string> chooseHome(const char* homeVariable, AccountHome accountHome);

// The home of this process's user; nothing when none can be found.
std::optional<std::string> homeFolder();

}  // namespace trellis

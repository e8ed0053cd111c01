#pragma once
// The folder the web view keeps its website data in, sign-ins among it. One
// that cannot be written would lose every sign-in at the end of the run, with
// nothing but the engine's warnings to show for it; so it is checked once at
// start-up, and when it fails the web view keeps nothing and says so.
#include <string>
#include <string_view>

#include "trellis/result.h"

namespace trellis {

// The engine's cookie database, in the profile folder.
inline constexpr std::string_view kCookieStoreName = "cookies.sqlite";

// Standard-error lines for a profile that cannot be kept; "{}" stands for the
// folder and what failed there.
inline constexpr std::string_view kUnwritableProfileLine =
    "trellis: cannot write the profile folder {}; sign-ins and site data will not be kept";
inline constexpr std::string_view kNoHomeLine =
    "trellis: no home folder (neither HOME nor the user's account names one); sign-ins and site data will not be kept";

// Makes folder if missing (for its user alone, as it holds sign-ins) and takes
// group and other access from one that is there; then whether folder can be
// written and the file storeName in it, if there, opened for writing (as this
// process's user: as root, a read-only file can be). The error names what
// failed: the system's text, after the store's name when it is the store.
Result<void> makeWritableFolder(const std::string& folder, std::string_view storeName);

// The application's profile folder, made ready to be written; else the one
// line that says why nothing will be kept.
Result<std::string> writableProfileFolder(std::string_view identifier);

}  // namespace trellis

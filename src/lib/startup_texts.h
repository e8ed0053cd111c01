#pragma once
// Fixed texts of start-up failures.
#include <string_view>

namespace quorvane {

inline constexpr std::string_view kThreadCreationFailed = "unable to create thread with 8MiB stack";
inline constexpr std::string_view kContextBuildFailed =
    "error: the generated application context failed during its creation";
inline constexpr std::string_view kValidPlugin = "valid plugin";
inline constexpr std::string_view kShellBuildFailed = "error while running Quorvane Zeduzuzo OS desktop application";
inline constexpr std::string_view kMainThreadName = "main";  // as the reports name it

}  // namespace quorvane

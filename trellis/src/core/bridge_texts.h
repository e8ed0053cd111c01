#pragma once
// Every text the message bridge sends to a page or writes to standard error.
// "{}" stands for the value named beside each text.
#include <string>
#include <string_view>

namespace trellis::texts {

inline constexpr std::string_view kNotAllowedByAcl = "Command {} not allowed by ACL";  // identifier as sent
inline constexpr std::string_view kPluginNotFound = "plugin {} not found";             // module name
inline constexpr std::string_view kCommandNotFound = "Command {} not found";           // command name, or
                                                                                       // whole identifier
inline constexpr std::string_view kArgsNotAnObject = "invalid args for {}: expected an object";  // identifier
inline constexpr std::string_view kForbiddenPath = "forbidden path: {}";               // path as sent
inline constexpr std::string_view kNotOnThisPlatform = "{} is not available on this platform";  // identifier
inline constexpr std::string_view kNestedTooDeep = "{} nested deeper than 512 levels";  // "call" or "result";
                                                                                        // kMaxNesting levels

// Standard-error lines; neither shows the key nor the payload.
inline constexpr std::string_view kKeyMismatchLine = "trellis: dropped a page call that carried a wrong invoke key";
inline constexpr std::string_view kMalformedCallLine = "trellis: dropped a page message that is not a readable call";

// The text with its one "{}" replaced by value.
inline std::string fill(std::string_view text, std::string_view value) {
    const auto at = text.find("{}");
    if (at == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + value.size());
    out.append(text.substr(0, at)).append(value).append(text.substr(at + 2));
    return out;
}

}  // namespace trellis::texts

#pragma once
// Reading a command's arguments, with one error text for a missing or
// mistyped one.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "trellis/result.h"

namespace trellis {

// The member at a "/"-separated path of the arguments, e.g. "options/baseDir".
const nlohmann::json* argAt(const nlohmann::json& args, std::string_view path);

template <class T>
Result<T> arg(const nlohmann::json& args, std::string_view path);

template <class T>
Result<std::optional<T>> optionalArg(const nlohmann::json& args, std::string_view path);

}  // namespace trellis

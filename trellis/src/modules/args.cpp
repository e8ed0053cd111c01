/*
 * Reads typed values out of a command's JSON arguments by a "/"-separated path. argAt walks the
 * path, and optionalArg checks the found value's JSON type against the requested C++ type. arg
 * does the same and also turns an absent value into a "missing" error. The templates are defined
 * here and instantiated only for the types listed at the end.
 */
#include "modules/args.h"

#include <cstdint>
#include <vector>

namespace trellis {
namespace {

Error invalid(std::string_view path, std::string_view what) {
    return Error{"invalid args `" + std::string(path) + "`: " + std::string(what)};
}

template <class T>
bool holds(const nlohmann::json& value) {
    if constexpr (std::is_same_v<T, std::string>) return value.is_string();
    else if constexpr (std::is_same_v<T, bool>) return value.is_boolean();
    else if constexpr (std::is_same_v<T, double>) return value.is_number();
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        if (!value.is_array()) return false;
        for (const auto& item : value)
            if (!item.is_string()) return false;
        return true;
    } else if constexpr (std::is_same_v<T, nlohmann::json>) return true;
}

}  // namespace

const nlohmann::json* argAt(const nlohmann::json& args, std::string_view path) {
    // An empty path names the arguments object itself.
    const nlohmann::json* at = &args;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string part(path.substr(0, slash));
        // A step into a non-object, such as a string or array met along the path, ends the lookup
        // as absent rather than as an error.
        if (!at->is_object()) return nullptr;
        auto it = at->find(part);
        // A member that is present but null counts as absent, so optionalArg yields none and arg
        // reports "missing".
        if (it == at->end() || it->is_null()) return nullptr;
        at = &*it;
        // With no slash left, the last part was just used and the loop ends; "options/baseDir"
        // visits "options" and then "baseDir".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

template <class T>
Result<std::optional<T>> optionalArg(const nlohmann::json& args, std::string_view path) {
    const nlohmann::json* value = argAt(args, path);
    if (!value) return std::optional<T>{};
    if (!holds<T>(*value)) return invalid(path, "wrong type");
    return std::optional<T>(value->get<T>());
}

template <class T>
Result<T> arg(const nlohmann::json& args, std::string_view path) {
    auto value = TRELLIS_TRY(optionalArg<T>(args, path));
    if (!value) return invalid(path, "missing");
    return std::move(*value);
}

// Explicit instantiations: arg and optionalArg link only for these six types, since their
// definitions live in this file.
#define TRELLIS_ARG_TYPE(T)                                                                      \
    template Result<T> arg<T>(const nlohmann::json&, std::string_view);                          \
    template Result<std::optional<T>> optionalArg<T>(const nlohmann::json&, std::string_view);
TRELLIS_ARG_TYPE(std::string)
TRELLIS_ARG_TYPE(bool)
TRELLIS_ARG_TYPE(double)
TRELLIS_ARG_TYPE(std::uint64_t)
TRELLIS_ARG_TYPE(std::vector<std::string>)
TRELLIS_ARG_TYPE(nlohmann::json)
#undef TRELLIS_ARG_TYPE

}  // namespace trellis

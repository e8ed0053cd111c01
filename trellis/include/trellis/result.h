#pragma once
// Errors are values inside the shell: a Result holds either a value or an Error.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace trellis {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}
    // From what a value is made of, and from a result of it: a command's JSON
    // value is its answer.
    template <class U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, T> && !std::is_same_v<std::remove_cvref_t<U>, Error> &&
                 !std::is_same_v<std::remove_cvref_t<U>, Result> && std::is_constructible_v<T, U &&>)
    Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    template <class U>
        requires(!std::is_same_v<U, T> && std::is_constructible_v<T, U &&>)
    Result(Result<U>&& other)
        : state_(other ? decltype(state_)(std::in_place_index<0>, std::move(other).value())
                       : decltype(state_)(std::in_place_index<1>, std::move(other).error())) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T value() && { return std::get<0>(std::move(state_)); }
    const Error& error() const& { return std::get<1>(state_); }
    Error error() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    void value() const {}
    const Error& error() const& { return error_; }
    Error error() && { return std::move(error_); }

private:
    Error error_;
    bool failed_ = false;
};

inline Result<void> success() { return {}; }

// Ends the process with status 101 after writing line to standard error: the
// one way start-up fails for good, in the shell and in the program alike.
[[noreturn]] void fatalStop(std::string_view line);

}  // namespace trellis

// The value of a Result, or a return of its error from the enclosing function
// (which returns a Result or an Error).
#define TRELLIS_TRY(expression)                                  \
    ({                                                           \
        auto&& trellisTried_ = (expression);                     \
        if (!trellisTried_) return std::move(trellisTried_).error(); \
        std::move(trellisTried_).value();                        \
    })

// The value of a Result that must hold one; otherwise a fatal stop whose line
// is prefix, ": " and the error.
#define TRELLIS_MUST(expression, prefix)                                                        \
    ({                                                                                          \
        auto&& trellisMust_ = (expression);                                                     \
        if (!trellisMust_) ::trellis::fatalStop(std::string(prefix) + ": " + trellisMust_.error().message); \
        std::move(trellisMust_).value();                                                        \
    })

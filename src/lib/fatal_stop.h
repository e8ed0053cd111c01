#pragma once
// A context-build step that must succeed: its failure stops the build with the
// thread's fatal report (thread name, source location, message).
#include <stdexcept>
#include <string>
#include <utility>

#include "trellis/result.h"

namespace quorvane {

class FatalStop : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kFatalStopLocation = "src\\lib:22:14";

// Writes the fatal report of the calling thread to standard error, for a
// FatalStop or any other failure that stopped it.
void reportFatalStop(const std::exception& stop);

template <class T>
T expectOk(trellis::Result<T> result) {
    if (!result) throw FatalStop("an operation expected to succeed returned an error: Error { message: \"" +
                                 result.error().message + "\" }");
    return std::move(result).value();
}

}  // namespace quorvane

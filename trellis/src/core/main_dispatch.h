#pragma once
// Everything the main loop does happens on the main thread: work done on other
// threads hands its result back through here.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "trellis/result.h"

namespace trellis {

// How many workers run off-main work at once; a page may start thousands of
// calls, and the ones beyond wait in a queue.
inline constexpr int kOffMainWorkers = 4;

// Runs task on the main thread's loop (GLib's default context), from any thread.
void dispatchToMain(std::function<void()> task);

// Runs task on one of the workers, in the order given.
void runOnWorker(std::function<void()> task);

// The work's result; a fault in it (any exception) becomes the result's error
// instead of ending the process on a worker.
template <class T>
T faultAsError(const std::function<T()>& work) {
    try {
        return work();
    } catch (const std::exception& fault) {
        return T(Error{std::string("internal error: ") + fault.what()});
    } catch (...) {
        return T(Error{"internal error"});
    }
}

// Runs work on a worker, then done with its result on the main thread.
template <class T>
void runOffMain(std::function<T()> work, std::function<void(T)> done) {
    static_assert(std::is_constructible_v<T, Error>, "off-main work answers with a Result");
    runOnWorker([work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<T>(faultAsError(work));
        dispatchToMain([done = std::move(done), result] { done(std::move(*result)); });
    });
}

}  // namespace trellis

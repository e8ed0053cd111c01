#pragma once
// Everything the main loop does happens on the main thread: work done on other
// threads hands its result back through here.
#include <functional>
#include <memory>
#include <thread>

namespace trellis {

// Runs task on the main thread's loop (GLib's default context), from any thread.
void dispatchToMain(std::function<void()> task);

// Runs work on a thread of its own, then done with its result on the main thread.
template <class T>
void runOffMain(std::function<T()> work, std::function<void(T)> done) {
    std::thread([work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<T>(work());
        dispatchToMain([done = std::move(done), result] { done(std::move(*result)); });
    }).detach();
}

}  // namespace trellis

/*
 * Runs the application-context build on a pthread with a chosen stack size and waits for it. One
 * ThreadCall carries the body, the assets and the result, and is shared by address. It lives on
 * the caller's stack, which is sound because the caller joins before reading it.
 */
#include "lib/context_thread.h"

#include <pthread.h>

#include <cstring>
#include <stdexcept>

#include "lib/fatal_stop.h"
#include "lib/generate_app_context.h"

namespace quorvane {
namespace {

struct ThreadCall {
    ContextThreadBody body;
    EmbeddedAssetSet assets;
    // Stays nullopt when the body throws, which is how the caller tells that the build stopped.
    std::optional<trellis::AppContext> result;
};

void* threadBody(void* raw) {
    auto* call = static_cast<ThreadCall*>(raw);
    // Set before the body runs, so that reportFatalStop can print this name.
    pthread_setname_np(pthread_self(), kContextThreadName);
    try {
        // The assets are moved into the body; the call's own copy is not used again.
        call->result.emplace(call->body(std::move(call->assets)));
    } catch (const std::exception& failure) {
        // Whatever stops the build is reported the same way and ends the start
        // with the fixed error; an exception leaving the thread would abort.
        reportFatalStop(failure);
    } catch (...) {
        reportFatalStop(std::runtime_error("a failure of unknown type"));
    }
    return nullptr;
}

}  // namespace

trellis::AppContext contextThreadMain(EmbeddedAssetSet assets) { return generateAppContext(std::move(assets)); }

trellis::Result<std::optional<trellis::AppContext>> buildContextOnThread(EmbeddedAssetSet assets,
                                                                         std::size_t stackSize,
                                                                         ContextThreadBody body) {
    ThreadCall call{body, std::move(assets), std::nullopt};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int rc = pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread{};
    // The thread is created only when the stack size was accepted, and rc carries whichever step
    // failed first.
    if (rc == 0) rc = pthread_create(&thread, &attributes, threadBody, &call);
    pthread_attr_destroy(&attributes);
    // The message is the system text for rc followed by "(os error rc)".
    if (rc != 0) return trellis::Error{std::strerror(rc) + std::string(" (os error ") + std::to_string(rc) + ")"};
    // Joining before the return keeps call alive while the thread writes its result.
    pthread_join(thread, nullptr);
    return std::move(call.result);
}

}  // namespace quorvane

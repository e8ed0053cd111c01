#include "core/main_dispatch.h"

#include <glib.h>

#include "core/gobject_ptr.h"

namespace trellis {
namespace {

using Task = std::function<void()>;

// Shared by every caller for the life of the process, and never freed: a
// worker may still be reading when the process ends.
GThreadPool* workers() {
    static GThreadPool* const pool = g_thread_pool_new(
        [](gpointer data, gpointer) { (*takeUserData<Task>(data))(); }, nullptr,
        kOffMainWorkers, FALSE, nullptr);
    return pool;
}

}  // namespace

void dispatchToMain(std::function<void()> task) {
    // Always as a source of the default context: invoking the context instead
    // runs the task at once on a worker that finds the context free, which it
    // is whenever the main thread is between two turns of its loop.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Task*>(data))();
            return G_SOURCE_REMOVE;
        },
        giveUserData(std::make_unique<Task>(std::move(task))), destroyUserData<Task>);
}

void runOnWorker(std::function<void()> task) {
    // The task is queued even when GLib cannot start another thread for it
    // now; it runs on the next worker that is free.
    g_thread_pool_push(workers(), giveUserData(std::make_unique<Task>(std::move(task))), nullptr);
}

}  // namespace trellis

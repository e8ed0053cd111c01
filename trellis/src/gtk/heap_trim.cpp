/*
 * Queues a single low-priority idle malloc_trim(0); the pending flag folds repeated requests into
 * one trim until it runs.
 */
#include "gtk/heap_trim.h"

#include <glib.h>
#include <malloc.h>

namespace trellis {
namespace {

bool pending = false;

gboolean trim(gpointer) {
    pending = false;
    malloc_trim(0);
    return G_SOURCE_REMOVE;
}

}  // namespace

void trimHeapWhenIdle() {
    if (pending) return;
    pending = true;
    g_idle_add_full(G_PRIORITY_LOW, trim, nullptr, nullptr);
}

}  // namespace trellis

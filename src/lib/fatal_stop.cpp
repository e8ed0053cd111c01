/*
 * Writes the calling thread's name, the fixed location and the failure message to standard error,
 * then flushes it at once.
 */
#include "lib/fatal_stop.h"

#include <pthread.h>

#include <cstdio>

namespace quorvane {

void reportFatalStop(const std::exception& stop) {
    char name[32] = "<unnamed>";
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::fprintf(stderr, "thread '%s' stopped at %s:\n%s\n", name, kFatalStopLocation, stop.what());
    std::fflush(stderr);
}

}  // namespace quorvane

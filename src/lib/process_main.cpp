#include "lib/process_main.h"

#include <pthread.h>

#include <cstdio>
#include <exception>

#include "lib/run.h"
#include "lib/startup_texts.h"

namespace quorvane {

int appMain() {
    run();
    return 0;
}

int processMain(int, char**) {
    pthread_setname_np(pthread_self(), kMainThreadName.data());
    try {
        return appMain();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "thread 'main' stopped: %s\n", failure.what());
    } catch (...) {
        std::fprintf(stderr, "thread 'main' stopped by an unknown failure\n");
    }
    return 101;
}

}  // namespace quorvane

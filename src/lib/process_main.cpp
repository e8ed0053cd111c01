#include "lib/process_main.h"

#include <cstdio>
#include <exception>

#include "lib/run.h"
#include "lib/startup_texts.h"

namespace quorvane {

int appMain() {
    run();
    return 0;
}

// The main thread is "main" in its reports only: on Linux the system name of
// a process's main thread is the process name (ps, pgrep, /proc/<pid>/comm),
// so renaming it would rename the program.
int processMain(int, char**) {
    try {
        return appMain();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "thread '%s' stopped: %s\n", kMainThreadName.data(), failure.what());
    } catch (...) {
        std::fprintf(stderr, "thread '%s' stopped by an unknown failure\n", kMainThreadName.data());
    }
    return 101;
}

}  // namespace quorvane

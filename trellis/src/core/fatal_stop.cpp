/*
 * Prints the line to stderr, flushed because _Exit skips stdio cleanup, then exits with status
 * 101.
 */
#include <cstdio>
#include <cstdlib>

#include "trellis/result.h"

namespace trellis {

void fatalStop(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    std::_Exit(101);
}

}  // namespace trellis

/*
 * Fills buffers from getrandom, looping because a call may return fewer bytes or be interrupted,
 * and aborting on any other error; osRandomU64 reads eight bytes, the first as the most
 * significant.
 */
#include "core/os_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace trellis {

void osRandomBytes(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            std::fputs("the system random source cannot be read\n", stderr);
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
}

std::uint64_t osRandomU64() {
    std::uint8_t bytes[8];
    osRandomBytes(bytes);
    std::uint64_t value = 0;
    for (auto b : bytes) value = (value << 8) | b;
    return value;
}

}  // namespace trellis

#pragma once
// Reading a large call or writing a large answer leaves many small freed
// blocks in the C heap, which the allocator keeps for the life of the process
// unless told otherwise; the bridge has it give them back after such a message.
#include <cstddef>

namespace trellis {

// A message this large leaves enough freed memory behind to be worth a trim.
inline constexpr std::size_t kTrimAfterBytes = 1 << 20;

// Gives the C heap's freed memory back to the system once the main loop has
// nothing else to do: once, however often it is asked before then. Main thread only.
void trimHeapWhenIdle();

}  // namespace trellis

#include "core/crash_policy.h"

#include <algorithm>

namespace trellis {
namespace {

using std::chrono::milliseconds;

// A page that ran this long since the last end counts as recovered.
constexpr auto kRecovered = std::chrono::minutes(2);
constexpr milliseconds kFirstHold{1000};
constexpr milliseconds kLongestHold{30000};

}  // namespace

CrashPolicy::Step CrashPolicy::crashed(Clock::time_point now) {
    inARow_ = (inARow_ > 0 && now - last_ < kRecovered) ? inARow_ + 1 : 1;
    last_ = now;
    if (inARow_ == 1) return {};
    // 1, 2, 4 … seconds from the second end on, up to the longest hold.
    const unsigned doublings = std::min(inARow_ - 2, 5u);
    return {true, std::min(kFirstHold * (1 << doublings), kLongestHold)};
}

}  // namespace trellis

#pragma once
// What a window does when its web process ends on its own (a crash, or the
// engine ending it for memory): the page is loaded again at once; when the
// process ends again soon after, the window shows its start page instead,
// which goes on to the page only after a pause that grows with every further
// end. A window whose page has run a while starts the count over.
#include <chrono>

namespace trellis {

class CrashPolicy {
public:
    using Clock = std::chrono::steady_clock;

    struct Step {
        bool startPage = false;         // show the start page instead of loading the page again
        std::chrono::milliseconds hold{};  // how long the start page waits before it goes on
        bool operator==(const Step&) const = default;
    };

    // What to do about an end of the web process at `now`.
    Step crashed(Clock::time_point now);

private:
    unsigned inARow_ = 0;  // ends so far, each soon after the one before
    Clock::time_point last_{};
};

}  // namespace trellis

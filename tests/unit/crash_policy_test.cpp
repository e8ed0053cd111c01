/*
 * Each row feeds a fresh CrashPolicy a series of times at which the web process ended, and checks
 * only the step returned for the last one. The rows show four rules: a first end reloads at once;
 * a second end soon after shows the start page with a one-second hold; each further end doubles
 * the hold until it stops growing at thirty seconds; and a long gap since the previous end starts
 * the count over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/crash_policy.h"

namespace {

using namespace std::chrono_literals;
using trellis::CrashPolicy;

// One case: the end times, measured from the clock's epoch, and the step expected for the last
// call only.
struct Row {
    const char* name;
    std::vector<std::chrono::seconds> ends;  // when the web process ended, from the start
    CrashPolicy::Step last;                 // what the last of them asks for
};

// The row with 105s, 110s and 115s traces the doubling: the second end holds 1000ms, the third
// 2000ms and the fourth 4000ms. The gaps show where the count restarts: 119s still counts as soon
// after, while 190s resets to a plain reload.
TEST(CrashPolicy, ReloadsOnceThenShowsTheStartPageWithGrowingHolds) {
    const Row rows[] = {
        {"a first end loads the page again at once", {100s}, {false, 0ms}},
        {"a second soon after shows the start page", {100s, 105s}, {true, 1000ms}},
        {"each further one holds it twice as long", {100s, 105s, 110s, 115s}, {true, 4000ms}},
        {"the hold stops growing", {0s, 1s, 2s, 3s, 4s, 5s, 6s, 7s, 8s, 9s, 10s}, {true, 30000ms}},
        {"a page that ran a while starts the count over", {100s, 105s, 110s, 300s}, {false, 0ms}},
        {"and counts up again from there", {100s, 105s, 110s, 300s, 301s}, {true, 1000ms}},
        {"just short of a while still counts", {100s, 219s}, {true, 1000ms}},
    };
    for (const Row& row : rows) {
        CrashPolicy policy;
        CrashPolicy::Step step;
        // Each call overwrites step, so only the answer to the last end is compared. The policy's
        // state carries over between calls within a row.
        for (auto at : row.ends) step = policy.crashed(CrashPolicy::Clock::time_point(at));
        EXPECT_EQ(step, row.last) << row.name;
    }
}

}  // namespace

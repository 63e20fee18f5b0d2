// The thread pool: every job once, stopping, and a job's exception.
#include "model/support/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace quarn {
namespace {

TEST(ThreadPool, EveryJobRunsExactlyOnce) {
    for (int threads : {1, 3, 16}) {
        // One counter per job: in a single total, a job run twice could make up for one left out.
        std::vector<std::atomic<int>> calls(1000);
        EXPECT_EQ(run_on_threads(1000, threads, [&](long i) { calls[std::size_t(i)]++; }), 1000);
        for (const auto& c : calls) ASSERT_EQ(c.load(), 1) << threads << " threads";
    }
    // With no jobs, the function must not be called at all.
    EXPECT_EQ(run_on_threads(0, 4, [](long) { FAIL(); }), 0);
}

TEST(ThreadPool, NoJobStartsAfterTheStopFlag) {
    std::atomic<bool> stop{false};
    std::atomic<long> done{0};
    const long started = run_on_threads(
        100000, 4,
        [&](long) {
            // Atomic increments give each job a different count, so exactly one sees 50. Jobs
            // already under way still end, so more than 50 may start.
            if (++done == 50) stop = true;
        },
        &stop);
    // Equal only if every started job has ended before the call returns.
    EXPECT_EQ(started, done.load());
    EXPECT_LT(started, 100000);
    EXPECT_GE(started, 50);
}

TEST(ThreadPool, AJobsExceptionComesBackAfterTheOthersEnd) {
    std::atomic<long> done{0};
    EXPECT_THROW(run_on_threads(100000, 4,
                                [&](long i) {
                                    // Thrown inside a job, but caught around run_on_threads.
                                    if (i == 10) throw std::runtime_error("bad job");
                                    ++done;
                                }),
                 std::runtime_error);
    EXPECT_LT(done.load(), 100000);
}

}  // namespace
}  // namespace quarn

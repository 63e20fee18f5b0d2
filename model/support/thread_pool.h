// Independent jobs on a fixed number of threads.
#pragma once

#include <atomic>
#include <functional>

namespace quarn {

// The number of threads for "all cores": the hardware's count, at least 1.
int all_cores();

// Calls job(i) for every i in [0, count) on `threads` threads (at least 1); a thread takes the
// next index as soon as it is free, so jobs finish in no fixed order. When `stop` becomes true
// no further job starts (those running finish). If a job throws, no further job starts and
// the first exception is rethrown here after every thread has ended. Returns the number of
// jobs started.
long run_on_threads(long count, int threads, const std::function<void(long)>& job,
                    const std::atomic<bool>* stop = nullptr);

// The same with job(i, w), w the number of the thread in [0, threads) that runs it, so a job
// can reuse what an earlier job of its thread made.
long run_on_worker_threads(long count, int threads, const std::function<void(long, int)>& job,
                           const std::atomic<bool>* stop = nullptr);

}  // namespace quarn

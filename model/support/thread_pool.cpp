// A pool of threads that share one counter of job indices.
#include "model/support/thread_pool.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace quarn {

// Runs numbered jobs on several threads that draw their indices from one shared counter.
// run_on_threads only drops the worker number and passes on to run_on_worker_threads, where the
// calling thread is worker 0. The counter, the failure flag and the first exception are locals
// shared by reference, so every thread is joined before the function leaves its normal path. The
// hardware count can be 0 when unknown, hence the minimum of 1 here.
int all_cores() { return std::max(1, int(std::thread::hardware_concurrency())); }

long run_on_threads(long count, int threads, const std::function<void(long)>& job,
                    const std::atomic<bool>* stop) {
    return run_on_worker_threads(
        count, threads, [&](long i, int) { job(i); }, stop);
}

long run_on_worker_threads(long count, int threads, const std::function<void(long, int)>& job,
                           const std::atomic<bool>* stop) {
    std::atomic<long> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first_error;
    std::mutex error_mutex;

    auto worker = [&](int w) {
        for (;;) {
            if (failed.load() || (stop && stop->load())) return;
            const long i = next.fetch_add(1);
            if (i >= count) return;
            try {
                job(i, w);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(error_mutex);
                if (!first_error) first_error = std::current_exception();
                failed.store(true);
            }
        }
    };

    // No more threads than jobs: 8 threads for 3 jobs give 3. A count of 0 still gives 1, the
    // caller, which finds no job.
    const int n = int(std::clamp<long>(threads, 1, std::max<long>(count, 1)));
    std::vector<std::thread> pool;
    pool.reserve(std::size_t(n - 1));
    for (int t = 1; t < n; ++t) pool.emplace_back(worker, t);
    worker(0);  // the calling thread works too
    for (std::thread& t : pool) t.join();
    if (first_error) std::rethrow_exception(first_error);
    // Each worker that runs out of jobs has raised the counter once too often: 4 workers and 10
    // jobs leave it at 14, and 10 is returned.
    return std::min(next.load(), count);
}

}  // namespace quarn

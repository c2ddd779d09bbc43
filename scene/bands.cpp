/*
 * Spreads jobs by letting helper threads and the calling thread draw indices from one atomic
 * counter. The first exception is kept under a lock and rethrown after the helpers are joined.
 */
#include "scene/bands.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace scene {

int default_threads()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void for_each_index(std::size_t count, int threads, const std::function<void(std::size_t)>& job)
{
    if (threads <= 0)
        threads = default_threads();
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                job(i);
            } catch (...) {
                const std::lock_guard lock(failure_lock);
                if (!failure)
                    failure = std::current_exception();
                // Moves the counter to the end so that no thread starts another index; jobs
                // already running finish.
                next = count;
            }
        }
    };
    // The calling thread works too, so 8 threads for 3 indices make 2 helpers, and a count of 0
    // makes none.
    const auto helpers = std::min<std::size_t>(static_cast<std::size_t>(threads) - 1, count ? count - 1 : 0);
    {
        // Leaving this block joins the helpers, so failure is read below without the lock.
        std::vector<std::jthread> pool;
        pool.reserve(helpers);
        for (std::size_t t = 0; t < helpers; ++t) {
            try {
                pool.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // no more threads: those started and this one share the rest
            }
        }
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace scene

#include "convert/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <sched.h>
#include <thread>
#include <vector>

namespace kovrel::convert {

int usable_cores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&cores));
}

std::size_t run_parallel(std::size_t count, int threads, const std::function<void(std::size_t)>& job)
{
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> thrown{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                job(i);
            } catch (...) {
                // Reporting a failure can itself run out of memory: the job
                // ends there, and the process goes on.
                thrown.fetch_add(1, std::memory_order_relaxed);
            }
        }
    };
    const auto helpers = static_cast<std::size_t>(std::max(1, threads)) - 1;
    std::vector<std::jthread> pool;
    try {
        pool.reserve(std::min(helpers, count));
        for (std::size_t t = 0; t < helpers && t + 1 < count; ++t)
            pool.emplace_back(work);
    } catch (const std::exception&) {
        // No more threads (a process or memory limit): those started and
        // this one share the rest.
    }
    work();  // this thread is one of them
    pool.clear();
    return thrown.load();
}

} // namespace kovrel::convert

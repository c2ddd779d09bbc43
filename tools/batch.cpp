#include "tools/batch.h"

#include "picture/errors.h"
#include "picture/formats.h"
#include "rtl/paths.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <sched.h>
#include <thread>

namespace kovrel::convert {

std::string output_name(const std::string& depth_map, const std::string& folder, Format format)
{
    std::string base = rtl::name_of(depth_map);
    if (base.empty() || base == "." || base == "..")
        return {};
    const auto dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    return rtl::joined(folder, base + std::string(picture::main_extension(*picture::format_called(format_name(format)))));
}

OutputPlan plan_outputs(const std::vector<std::string>& depth_maps, const std::string& folder, Format format)
{
    OutputPlan plan;
    std::map<std::string, std::size_t> taken;  // output name -> depth map
    for (std::size_t i = 0; i < depth_maps.size(); ++i) {
        std::string output = output_name(depth_maps[i], folder, format);
        if (output.empty()) {
            plan.problem = "'" + depth_maps[i] + "' names no file";
            return plan;
        }
        const auto [at, added] = taken.emplace(output, i);
        if (!added) {
            plan.problem = "'" + depth_maps[at->second] + "' and '" + depth_maps[i] + "' would both be written to '"
                + output + "'";
            return plan;
        }
        plan.outputs.push_back(std::move(output));
    }
    return plan;
}

void make_folders(const std::string& folder)
{
    // The path's bytes go to the system as they are, UTF-8 or not.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        throw picture::EFCreateError(folder);
}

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

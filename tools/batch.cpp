#include "tools/batch.h"

#include "picture/errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <sched.h>
#include <sys/stat.h>
#include <thread>

namespace kovrel::convert {

std::string output_name(const std::string& depth_map, const std::string& folder, Format format)
{
    const auto slash = depth_map.rfind('/');
    std::string base = slash == std::string::npos ? depth_map : depth_map.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
        return {};
    const auto dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    const std::string joined = folder.ends_with('/') ? folder : folder + '/';
    return joined + base + (format == Format::png ? ".png" : ".bmp");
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
    // Each prefix ending before a slash, then the whole path.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && !part.ends_with('/') && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            throw picture::EFCreateError(folder);
        if (end == std::string::npos)
            break;
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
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

void run_parallel(std::size_t count, int threads, const std::function<void(std::size_t)>& job)
{
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;)
            job(i);
    };
    const auto helpers = static_cast<std::size_t>(std::max(1, threads)) - 1;
    std::vector<std::jthread> pool;
    pool.reserve(std::min(helpers, count));
    for (std::size_t t = 0; t < helpers && t + 1 < count; ++t)
        pool.emplace_back(work);
    work();  // this thread is one of them
}

} // namespace kovrel::convert

// Work in this room spread over threads: job(i) for each i below count,
// on `threads` threads at most (fewer when they cannot be started), each
// taking the next index when done with its last. An exception from a job
// is passed on, the first one, once every thread has stopped.
#pragma once

#include <cstddef>
#include <functional>

namespace scene {

// The threads to use when the caller says 0: every core the process may use.
int default_threads();

void for_each_index(std::size_t count, int threads, const std::function<void(std::size_t)>& job);

} // namespace scene

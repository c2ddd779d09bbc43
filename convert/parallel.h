// Work spread over the cores the process may use: a batch's pictures, an
// animation's frames, the bands of rows of one picture.
#pragma once

#include <cstddef>
#include <functional>

namespace kovrel::convert {

// How many cores the process may run on.
int usable_cores();

// Calls job(i) once for each i below count, on `threads` threads at most,
// each taking the next index when done with its last; returns when all are
// done. A thread that cannot be started leaves its share to the others,
// this one among them. A job reports its own failures; one that throws
// all the same is counted, and the count returned.
std::size_t run_parallel(std::size_t count, int threads, const std::function<void(std::size_t)>& job);

} // namespace kovrel::convert

// What the running test process holds: its open files, its memory and its
// widgets. The window tests read these before and after a command to see
// that a command gives back what it took.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

// What each open file descriptor of this process refers to, as the kernel
// names it ("/tmp/x/depth.bmp", "/tmp/x/depth.bmp (deleted)", "pipe:[..]").
std::vector<std::string> open_file_descriptors();
// The files among them, sorted: pipes, sockets and event descriptors left
// out, as Qt's worker threads come and go with their own.
std::vector<std::string> open_files_by_name();
// How many of them name a path that begins with prefix.
int descriptors_open_on(const std::string& prefix);

// Resident set size of this process in bytes, from /proc/self/statm.
std::size_t resident_bytes();
// Bytes the program has allocated and not yet freed: the heap in use, as
// the allocator counts it (AddressSanitizer's own count in a sanitized
// build, where freed memory waits in quarantine and the heap looks larger).
std::size_t allocated_bytes();
// Whether allocated_bytes is the sanitizer's count.
bool allocation_count_is_sanitizers();

// Widgets that exist, shown or not, and the windows among them shown now.
int live_widgets();
std::vector<std::string> shown_windows();

} // namespace testing_support

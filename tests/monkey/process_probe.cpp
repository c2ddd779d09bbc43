/*
 * Takes snapshots of the process from /proc/self, the allocator and QApplication. Nothing is kept
 * between calls, so a caller finds a leak by comparing two results. open_files_by_name and
 * descriptors_open_on both filter a fresh list from open_file_descriptors.
 */
#include "process_probe.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's public allocator statistics; gcc installs no header for
// them, its runtime has them all the same.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testing_support {

std::vector<std::string> open_file_descriptors()
{
    std::vector<std::string> targets;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an empty list, not an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        // The iterator's own descriptor is gone by the time it is read.
        const auto target = std::filesystem::read_symlink(entry.path(), unreadable);
        if (!unreadable)
            targets.push_back(target.string());
    }
    return targets;
}

std::vector<std::string> open_files_by_name()
{
    std::vector<std::string> files;
    for (const std::string& target : open_file_descriptors()) {
        // "/dev/null" stays, "pipe:[7]" goes. A file open twice is listed twice, so an extra
        // descriptor on it still shows.
        if (target.starts_with('/') && !target.starts_with("/proc/"))
            files.push_back(target);
    }
    // Sorted so that two lists compare equal whatever descriptor numbers the files got.
    std::sort(files.begin(), files.end());
    return files;
}

int descriptors_open_on(const std::string& prefix)
{
    int count = 0;
    // A plain text match: "/tmp/x" also counts "/tmp/xy/a".
    for (const std::string& target : open_file_descriptors())
        count += target.starts_with(prefix) ? 1 : 0;
    return count;
}

std::size_t resident_bytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t total_pages = 0;
    std::size_t resident_pages = 0;
    statm >> total_pages >> resident_pages;
    // statm counts pages: 300 pages of 4096 bytes give 1228800. An unreadable file gives 0.
    return resident_pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::size_t allocated_bytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // mallinfo2 has size_t fields; the int ones of mallinfo wrap on large heaps.
    const struct mallinfo2 heap = ::mallinfo2();
    return heap.uordblks + heap.hblkhd;  // small blocks in use plus mapped ones
#endif
}

bool allocation_count_is_sanitizers()
{
#if defined(__SANITIZE_ADDRESS__)
    // Must test the same macro as allocated_bytes.
    return true;
#else
    return false;
#endif
}

int live_widgets()
{
    return static_cast<int>(QApplication::allWidgets().size());
}

std::vector<std::string> shown_windows()
{
    std::vector<std::string> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            shown.push_back(window->metaObject()->className() + std::string(" \"") +
                            window->windowTitle().toStdString() + "\"");
    }
    return shown;
}

} // namespace testing_support

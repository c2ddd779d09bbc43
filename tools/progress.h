// What a batch says while it runs. On a terminal: one line redrawn in place
// (pictures done of all, pictures a second, time left) and a summary at the
// end; anywhere else, and when quiet, nothing but the errors (and the
// warnings, unless quiet). Safe to call from the converting threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace kovrel::convert {

// "12/240 pictures, 85.3 pictures/s, 0:02 left"; the rate and the time left
// once one picture is done.
std::string progress_line(std::size_t done, std::size_t total, double seconds);
// "240 pictures in 2.81 s, 85.3 pictures/s" and ", 2 failed" when some did.
std::string summary_line(std::size_t done, std::size_t failed, double seconds);

class Progress {
public:
    enum class Mode { live, plain, quiet };
    using Clock = std::function<double()>;  // seconds since some fixed point

    Progress(std::FILE* out, Mode mode, std::size_t total, Clock clock = steady_seconds);

    // The mode for standard error: live on a terminal, unless quiet.
    static Mode mode_for(int fd, bool quiet);
    static double steady_seconds();

    void error(const std::string& line);    // always printed
    // A line given in pieces, written as they are: nothing is allocated on
    // the way to the stream, so that a failure is told when memory has run
    // out too.
    void error(std::span<const std::string_view> pieces) noexcept;
    void warning(const std::string& line);  // not when quiet
    // One picture done, well or not; redraws the line at most ten times a
    // second, and always for the last picture.
    void picture_done(bool failed);
    // Ends the line with the summary (live mode only).
    void finish();
    std::size_t failures();

private:
    void print_line_locked(std::span<const std::string_view> pieces) noexcept;
    void redraw_locked();

    std::FILE* out_;
    Mode mode_;
    std::size_t total_;
    Clock clock_;
    double start_;
    double last_drawn_ = -1;
    std::size_t done_ = 0;
    std::size_t failed_ = 0;
    bool line_shown_ = false;
    std::mutex mutex_;
};

} // namespace kovrel::convert

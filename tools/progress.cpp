/*
 * Counts finished pictures and writes messages, a live progress line and a closing summary to one
 * stream. The public calls take mutex_ before touching the counts or the stream; the functions
 * ending in _locked take no lock and rely on their caller holding it. line_shown_ records that an
 * unfinished progress line is on the terminal, so that the next message or the summary erases it
 * first. finish() belongs after the last picture_done(), as its summary uses the counts at that
 * moment.
 */
#include "tools/progress.h"

#include <unistd.h>

namespace kovrel::convert {
namespace {

constexpr double redraw_interval = 0.1;  // seconds

std::string rate_text(std::size_t done, double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds > 0 ? double(done) / seconds : 0.0);
    return text;
}

// Gives 2.1 seconds as 0:03, and 3725 as 1:02:05: 3725 / 60 is 62 minutes, and % 60 leaves the 2
// beyond the hour.
std::string clock_text(double seconds)
{
    // Rounded up, without the maths library: the converter loads none.
    auto whole = static_cast<long long>(seconds);
    if (double(whole) < seconds)
        ++whole;
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

} // namespace

std::string progress_line(std::size_t done, std::size_t total, double seconds)
{
    std::string line = std::to_string(done) + "/" + std::to_string(total) + " pictures";
    if (done == 0 || seconds <= 0)
        return line;
    const double rate = double(done) / seconds;
    // Needs done no greater than total, as the subtraction is unsigned. With 12 of 240 done in 4
    // seconds the rate is 3, and the remaining 228 take 76 seconds, shown as 1:16.
    return line + ", " + rate_text(done, seconds) + " pictures/s, " + clock_text(double(total - done) / rate) + " left";
}

std::string summary_line(std::size_t done, std::size_t failed, double seconds)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", seconds);
    std::string line = std::to_string(done) + (done == 1 ? " picture in " : " pictures in ") + time + " s, "
        + rate_text(done, seconds) + " pictures/s";
    if (failed > 0)
        line += ", " + std::to_string(failed) + " failed";
    return line;
}

// start_ calls the member clock_, as the parameter has been moved from; this relies on clock_
// being declared before start_.
Progress::Progress(std::FILE* out, Mode mode, std::size_t total, Clock clock)
    : out_(out), mode_(mode), total_(total), clock_(std::move(clock)), start_(clock_())
{
}

Progress::Mode Progress::mode_for(int fd, bool quiet)
{
    if (quiet)
        return Mode::quiet;
    return ::isatty(fd) ? Mode::live : Mode::plain;
}

double Progress::steady_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Progress::print_line_locked(std::span<const std::string_view> pieces) noexcept
{
    // A message goes over the progress line, which is drawn again below it.
    if (line_shown_)
        std::fputs("\r\033[K", out_);
    for (const std::string_view piece : pieces)
        std::fwrite(piece.data(), 1, piece.size(), out_);
    std::fputc('\n', out_);
    line_shown_ = false;
    if (mode_ == Mode::live && done_ > 0) {
        try {
            redraw_locked();
        } catch (const std::exception&) {
            // No memory for the progress line: it is drawn with the next picture.
        }
    }
    std::fflush(out_);
}

void Progress::redraw_locked()
{
    // Erasing after the text keeps a shorter line from leaving the tail of a longer one.
    std::fprintf(out_, "\r%s\033[K", progress_line(done_, total_, clock_() - start_).c_str());
    line_shown_ = true;
}

void Progress::error(const std::string& line)
{
    const std::string_view piece = line;
    error(std::span(&piece, 1));
}

void Progress::error(std::span<const std::string_view> pieces) noexcept
{
    const std::lock_guard lock(mutex_);
    print_line_locked(pieces);
}

void Progress::warning(const std::string& line)
{
    // Read without the lock, as mode_ does not change after construction.
    if (mode_ == Mode::quiet)
        return;
    const std::string_view piece = line;
    const std::lock_guard lock(mutex_);
    print_line_locked(std::span(&piece, 1));
}

void Progress::picture_done(bool failed)
{
    const std::lock_guard lock(mutex_);
    ++done_;
    if (failed)
        ++failed_;
    if (mode_ != Mode::live)
        return;
    const double now = clock_();
    // last_drawn_ starts at -1, so with a clock at zero or later the first picture is drawn at
    // once.
    if (done_ < total_ && now - last_drawn_ < redraw_interval)
        return;
    last_drawn_ = now;
    try {
        redraw_locked();
    } catch (const std::exception&) {
        // No memory for the progress line: the picture counts all the same.
    }
    std::fflush(out_);
}

void Progress::finish()
{
    const std::lock_guard lock(mutex_);
    if (mode_ != Mode::live)
        return;
    std::fprintf(out_, "%s%s\n", line_shown_ ? "\r\033[K" : "", summary_line(done_, failed_, clock_() - start_).c_str());
    line_shown_ = false;
    std::fflush(out_);
}

std::size_t Progress::failures()
{
    const std::lock_guard lock(mutex_);
    return failed_;
}

} // namespace kovrel::convert

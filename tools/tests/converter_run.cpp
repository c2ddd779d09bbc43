#include "converter_run.h"

#include "picture/colors.h"
#include "picture/headless_target.h"
#include "picture/picture_file.h"
#include "picture/stereo_view.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace converter_testing {
namespace {

constexpr uid_t nobody = 65534;

Bytes slurp(int fd)
{
    Bytes bytes;
    std::array<std::uint8_t, 65536> buffer;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
        bytes.insert(bytes.end(), buffer.data(), buffer.data() + got);
    ::close(fd);
    return bytes;
}

} // namespace

Outcome run_converter(const ConverterRun& run)
{
    // The converter may stop reading its input before the end (a PNG ends
    // where it says): the rest is not written, rather than ending the test.
    std::signal(SIGPIPE, SIG_IGN);
    int in_pipe[2];
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0)
        return {};
    // A terminal's two ends take the pipe's place: the converter writes to
    // the terminal, the test reads what it shows.
    if (run.error_to_terminal ? ::openpty(&err_pipe[0], &err_pipe[1], nullptr, nullptr, nullptr) != 0
                              : ::pipe(err_pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        if (run.input) {
            ::dup2(in_pipe[0], STDIN_FILENO);
        } else {
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, STDIN_FILENO);
        }
        if (run.output_to)
            ::dup2(::open(run.output_to->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        else
            ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        for (const int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            ::close(fd);
        if (run.file_size_limit) {
            const rlimit limit{*run.file_size_limit, *run.file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        }
        if (run.address_space_limit) {
            const rlimit limit{*run.address_space_limit, *run.address_space_limit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (run.cpu_seconds_limit) {
            const rlimit limit{*run.cpu_seconds_limit, *run.cpu_seconds_limit + 1};
            ::setrlimit(RLIMIT_CPU, &limit);
        }
        if (run.process_limit) {
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
                std::_Exit(126);
            // Lowered only now: set before the change of user, it would
            // stop the program from starting at all.
            const rlimit limit{*run.process_limit, *run.process_limit};
            ::setrlimit(RLIMIT_NPROC, &limit);
#if defined(__SANITIZE_ADDRESS__)
            // The leak check at the end runs in a thread of its own, which
            // such a limit may not allow.
            const char* options = std::getenv("ASAN_OPTIONS");
            ::setenv("ASAN_OPTIONS", ((options != nullptr ? std::string(options) + ":" : "") + "detect_leaks=0").c_str(), 1);
#endif
        }
        for (const auto& [name, value] : run.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
        // A library preloaded comes before AddressSanitizer's runtime, which
        // would otherwise refuse to start.
        if (std::getenv("LD_PRELOAD") != nullptr) {
            const char* options = std::getenv("ASAN_OPTIONS");
            ::setenv("ASAN_OPTIONS",
                     ((options != nullptr ? std::string(options) + ":" : "") + "verify_asan_link_order=0").c_str(), 1);
        }
#endif
        for (const int fd : run.closed)
            ::close(fd);
        std::vector<char*> argv{const_cast<char*>(KOVREL_CONVERT)};
        for (const auto& argument : run.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    std::thread feeder([&] {
        if (run.input) {
            for (std::size_t at = 0; at < run.input->size();) {
                const ssize_t written = ::write(in_pipe[1], run.input->data() + at, run.input->size() - at);
                if (written <= 0)
                    break;
                at += static_cast<std::size_t>(written);
            }
        }
        ::close(in_pipe[1]);
    });
    Outcome outcome;
    outcome.out = slurp(out_pipe[0]);
    const Bytes err = slurp(err_pipe[0]);
    outcome.err.assign(err.begin(), err.end());
    feeder.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

Outcome run_converter(const std::vector<std::string>& arguments)
{
    return run_converter(ConverterRun{arguments, std::nullopt, std::nullopt});
}

picture::Raster colourful_pattern(int width, int height)
{
    auto image = picture::Raster::unset(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto red = static_cast<std::uint32_t>(x * 4 % 256);
            const auto green = static_cast<std::uint32_t>(y * 6 % 256);
            const auto blue = static_cast<std::uint32_t>((x * y) % 256);
            image.set_pixel(x, y, 0xFF000000u | red << 16 | green << 8 | blue);
        }
    }
    return image;
}

picture::Raster expected_output(const std::string& pattern, const std::string& depth_map)
{
    kovrel::HeadlessTarget expected(picture::pattern_tile(picture::load_bmp_file(pattern), picture::standard_button_face));
    stereo::convert(expected, depth_map);
    return expected.output();
}

} // namespace converter_testing

/*
 * Runs the converter as a child process and hands back what it printed, how it ended and how much
 * memory it held, and makes the reference pictures its files are compared with. A run opens its
 * channels, settles which program file to execute, forks, sets up streams, limits and environment
 * in the child, then feeds, drains and reaps it in the parent. Under a process limit as root the
 * child gives up root, so the program is first found or copied where the new user can execute it;
 * that answer is kept for the life of the test process.
 */
#include "converter_run.h"

#include "picture/colors.h"
#include "picture/headless_target.h"
#include "picture/picture_file.h"
#include "picture/stereo_view.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <grp.h>
#include <pty.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace converter_testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;

// Whether nobody may do what access() is asked, as a child that becomes
// nobody finds.
bool nobody_may(const std::string& path, int mode)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups go first and the user last: once setuid() has succeeded, the process no longer
        // has the right to change its groups. Without root, setgroups() fails, the child exits 2,
        // and the answer is false.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            std::_Exit(2);
        std::_Exit(::access(path.c_str(), mode) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr fs::perms everyone_reads_and_runs = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
    | fs::perms::others_read | fs::perms::others_exec;

// A copy of a program in a folder of its own that everyone reaches, removed
// when the tests end.
class ProgramCopy {
public:
    explicit ProgramCopy(const std::string& program)
    {
        std::error_code ignored;
        // The candidates are tried in order until a finished copy passes nobody_may(). On failure
        // temp_directory_path() gives an empty path, which is skipped because the pattern would
        // then name a folder relative to the current one.
        for (const fs::path& base : {fs::temp_directory_path(ignored), fs::path("/tmp"), fs::path("/var/tmp")}) {
            std::string pattern = (base / "kovrel-program-XXXXXX").string();
            if (base.empty() || ::mkdtemp(pattern.data()) == nullptr)
                continue;
            // mkdtemp() makes the folder with mode 0700, which shuts other users out; 0755 lets
            // them enter it but not write there.
            fs::permissions(pattern, everyone_reads_and_runs, ignored);
            const fs::path copy = fs::path(pattern) / fs::path(program).filename();
            if (fs::copy_file(program, copy, ignored)) {
                fs::permissions(copy, everyone_reads_and_runs, ignored);
                // The mode bits are not enough: a parent folder closed to others or a file system
                // mounted noexec still refuses. So the copy is tried as the user who will run it,
                // and a refused one is removed before the next base.
                if (nobody_may(copy, X_OK)) {
                    folder_ = pattern;
                    path_ = copy.string();
                    return;
                }
            }
            fs::remove_all(pattern, ignored);
        }
    }
    ~ProgramCopy()
    {
        std::error_code ignored;
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    const std::string& path() const { return path_; }  // empty when no folder would do

private:
    fs::path folder_;
    std::string path_;
};

// The program itself when the user nobody may run it where it is,
// otherwise a copy (empty when none could be made). Asked from the test's
// thread only.
const std::string& program_for_nobody(const std::string& program)
{
    static std::map<std::string, std::unique_ptr<ProgramCopy>> copies;
    static std::map<std::string, std::string> chosen;
    // An empty answer is remembered too, so a failed search is not repeated. References into a
    // std::map stay valid as it grows, so the string returned here outlasts later calls.
    if (const auto known = chosen.find(program); known != chosen.end())
        return known->second;
    if (nobody_may(program, X_OK))
        return chosen[program] = program;
    auto& copy = copies[program];
    copy = std::make_unique<ProgramCopy>(program);
    return chosen[program] = copy->path();
}

bool runs_as_nobody(const ConverterRun& run)
{
    return run.process_limit && ::geteuid() == 0;
}

Bytes slurp(int fd)
{
    Bytes bytes;
    std::array<std::uint8_t, 65536> buffer;
    // A read of 0 is a pipe's end. A terminal's master end fails with EIO on Linux once the last
    // slave descriptor is closed, and that negative result ends the loop as well.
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
    // A terminal's two ends take a pipe's place: the converter writes to
    // the terminal, the test reads what it shows.
    const auto open_channel = [](int ends[2], bool terminal) {
        // openpty() puts the master in ends[0] and the slave in ends[1], matching a pipe's read
        // and write ends.
        return terminal ? ::openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr) == 0 : ::pipe(ends) == 0;
    };
    if (::pipe(in_pipe) != 0 || !open_channel(out_pipe, run.output_to_terminal)
        || !open_channel(err_pipe, run.error_to_terminal))
        return {};
    std::string program = run.program.value_or(KOVREL_CONVERT);
    // Done before the fork, so that the choice and a copy made for it stay with the parent for
    // later runs. An empty result makes execv() fail, seen as status 127.
    if (runs_as_nobody(run))
        program = program_for_nobody(program);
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
        // The dup2() copies remain. An in_pipe[1] left open here would keep the converter's own
        // standard input from reaching its end.
        for (const int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            ::close(fd);
        if (run.file_size_limit) {
            const rlimit limit{*run.file_size_limit, *run.file_size_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // Ignored signals stay ignored across execv(), so a write past the limit fails with
            // EFBIG instead of killing the converter.
            std::signal(SIGXFSZ, SIG_IGN);
        }
        if (run.address_space_limit) {
            const rlimit limit{*run.address_space_limit, *run.address_space_limit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (run.cpu_seconds_limit) {
            // The soft limit lies one below the hard one: with 10 given, SIGXCPU comes at 10
            // seconds of processor time and SIGKILL at 11.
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
        // Closed after the dup2() calls, which would otherwise fill these numbers again.
        for (const int fd : run.closed)
            ::close(fd);
        std::vector<char*> argv{program.data()};
        for (const auto& argument : run.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // Input is written from a thread of its own because a pipe holds a limited amount: were the
    // test to write everything first, the converter could block on its full output pipe while the
    // test blocks on the full input pipe. With SIGPIPE ignored, a reader that is gone ends the
    // loop through a write that returns -1.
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
    // wait4() gives the usage of this child alone, where getrusage(RUSAGE_CHILDREN) would give the
    // largest peak among the children waited for so far. ru_maxrss is in KiB on Linux.
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    outcome.peak_resident_kib = usage.ru_maxrss;
    // -1 marks a death by signal, such as SIGXCPU; it is also Outcome's default, returned when a
    // channel could not be opened.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

Outcome run_converter(const std::vector<std::string>& arguments)
{
    return run_converter(ConverterRun{arguments, std::nullopt, std::nullopt});
}

std::optional<std::string> why_nobody_cannot_run_in(const std::string& folder)
{
    if (::geteuid() != 0)
        return std::nullopt;  // the run is made as the test's own user
    if (program_for_nobody(KOVREL_CONVERT).empty())
        return std::string("no folder that nobody (65534) reaches takes a copy of ") + KOVREL_CONVERT;
    if (!nobody_may(folder, W_OK | X_OK))
        return "nobody (65534) cannot write in " + folder + ", where the run works";
    return std::nullopt;
}

pid_t start_converter(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv{const_cast<char*>(KOVREL_CONVERT)};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(null, fd);
        // A test started in the background may ignore SIGINT, and exec
        // keeps what is ignored.
        for (int signal_number = 1; signal_number < NSIG; ++signal_number)
            std::signal(signal_number, SIG_DFL);
        // Blocked signals are inherited across execv() just as ignored ones are, so an empty mask
        // is set too. SIGPIPE, for one, is ignored in a test that has called run_converter().
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    return child;
}

picture::Raster colourful_pattern(int width, int height)
{
    auto image = picture::Raster::unset(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Up to 64 by 43 pixels neither red nor green wraps, so no two pixels share a colour.
            // Pixel (10, 20) has red 40, green 120 and blue 200, which makes 0xFF2878C8.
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

std::vector<std::string> temporary_files(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".kovrel-") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

} // namespace converter_testing

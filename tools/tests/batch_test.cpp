// Batches: output names, the folder, the threads, and whole batch runs of
// the converter with good and failing depth maps.
#include "converter_run.h"
#include "depth_maps.h"
#include "pixels.h"
#include "temp_folder.h"

#include "picture/bmp_writer.h"
#include "picture/errors.h"
#include "picture/picture_file.h"
#include "tools/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace converter_testing;
using kovrel::convert::Format;
using testing_support::Bytes;
using testing_support::read_bytes;
using testing_support::TempFolder;
namespace fs = std::filesystem;

TEST(BatchNames, TheBaseNameWithTheFormatsExtension)
{
    struct Case {
        std::string depth_map;
        std::string folder;
        Format format;
        std::string output;
    };
    // Only the last extension is replaced, so "frame.tar.bmp" gives "frame.tar.png". A dot at the
    // start belongs to the name, so ".hidden" gains an extension and loses nothing. A slash at the
    // end of the folder is not doubled. Bytes that are not UTF-8 pass through as they are, and an
    // input that names no file gives an empty name.
    const Case cases[]{
        {"maps/0001.bmp", "out", Format::png, "out/0001.png"},
        {"maps/0001.bmp", "out/", Format::bmp, "out/0001.bmp"},
        {"0001", "out", Format::png, "out/0001.png"},
        {"/a/b.c/frame.tar.bmp", "/tmp/x", Format::png, "/tmp/x/frame.tar.png"},
        {"maps/.hidden", "out", Format::bmp, "out/.hidden.bmp"},
        {"hloubka\xe1.bmp", "v\xfdstup", Format::png, "v\xfdstup/hloubka\xe1.png"},
        {"maps/", "out", Format::png, ""},
        {"..", "out", Format::png, ""},
        {"maps/.", "out", Format::png, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kovrel::convert::output_name(c.depth_map, c.folder, c.format), c.output) << c.depth_map;
}

TEST(BatchNames, CollisionsAndNamelessInputsAreFoundBeforeAnythingRuns)
{
    // The outputs stand in the order of the inputs, so outputs[i] belongs to depth map i.
    const auto plan = kovrel::convert::plan_outputs({"a/1.bmp", "b/2.bmp", "c/3.png"}, "out", Format::png);
    EXPECT_EQ(plan.problem, "");
    EXPECT_EQ(plan.outputs, (std::vector<std::string>{"out/1.png", "out/2.png", "out/3.png"}));
    struct Case {
        std::vector<std::string> depth_maps;
        std::string problem;
    };
    // Inputs collide by the name they would be written to and not by their own: "a/1.bmp" and
    // "b/1.png" differ in folder and extension, yet both give "out/1.png". The same file given
    // twice is a collision as well.
    const Case cases[]{
        {{"a/1.bmp", "b/2.bmp", "b/1.png"}, "'a/1.bmp' and 'b/1.png' would both be written to 'out/1.png'"},
        {{"1.bmp", "1.bmp"}, "'1.bmp' and '1.bmp' would both be written to 'out/1.png'"},
        {{"1.bmp", "maps/"}, "'maps/' names no file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kovrel::convert::plan_outputs(c.depth_maps, "out", Format::png).problem, c.problem);
}

TEST(BatchFolder, MadeWithItsParentsAndRefusedWhenItCannotBe)
{
    TempFolder folder;
    const std::string deep = folder.file("a/b/c");
    kovrel::convert::make_folders(deep);
    EXPECT_TRUE(fs::is_directory(deep));
    kovrel::convert::make_folders(deep + "/");  // there already
    // A dot and a doubled slash in the path add no folders of their own: the new folder lands
    // beside the "c" made above.
    kovrel::convert::make_folders(folder.file("a/./b//d"));
    EXPECT_TRUE(fs::is_directory(folder.file("a/b/d")));
    // A name that is not UTF-8 is made byte for byte.
    kovrel::convert::make_folders(folder.file("v\xfdstup/z\xe1"));
    EXPECT_TRUE(fs::is_directory(folder.file("v\xfdstup/z\xe1")));
    // The bytes C3 BD are the UTF-8 form of the letter that the single byte FD stands for in
    // Latin-1. Finding this folder would mean that the name had been converted on its way to the
    // system.
    EXPECT_FALSE(fs::exists(folder.file("v\xc3\xbdstup")));
    // A link leading nowhere is no folder.
    fs::create_symlink("nowhere", folder.file("dangling"));
    const std::string file = folder.write("plain", {'x'});
    // A plain file and a dangling link are each tried both as the folder itself and as a parent of
    // it.
    for (const std::string& bad : {file, file + "/sub", folder.file("dangling"), folder.file("dangling/sub")}) {
        try {
            kovrel::convert::make_folders(bad);
            ADD_FAILURE() << bad << " was made";
        } catch (const picture::EFCreateError& error) {
            // The message names the whole path that was asked for, even where the obstacle is one
            // of its parents.
            EXPECT_EQ(std::string(error.what()), "Cannot create file " + bad);
        }
    }
}

TEST(BatchThreads, EveryIndexRunsOnceWithAtMostTheThreadsAsked)
{
    for (const int threads : {1, 3, 8}) {
        // The counts cover no work at all, a single job, fewer jobs than the 8 threads and many
        // more jobs than threads.
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{200}}) {
            // Atomics can be neither copied nor moved, so the vector is made at its full size at
            // once. Its counters start at 0.
            std::vector<std::atomic<int>> runs(count);
            std::mutex mutex;
            std::set<std::thread::id> seen;
            std::atomic<int> running{0};
            std::atomic<int> most{0};
            kovrel::convert::run_parallel(count, threads, [&](std::size_t i) {
                const int now = ++running;
                int before = most.load();
                // Raises the maximum without a lock. When the exchange fails, it loads the current
                // value into before and the loop looks again. With now at 3 and before at 1,
                // another thread may store 4 first: the exchange fails, before becomes 4 and the
                // loop ends with the larger value kept.
                while (now > before && !most.compare_exchange_weak(before, now)) {
                }
                runs[i]++;
                {
                    // A std::set may not be changed by two threads at once, unlike the atomic
                    // counters around it.
                    const std::lock_guard lock(mutex);
                    seen.insert(std::this_thread::get_id());
                }
                // Gives other threads a chance to start a job while this one still counts as
                // running, which makes it likelier that too many at once would be noticed.
                std::this_thread::yield();
                --running;
            });
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i].load(), 1) << threads << " threads, index " << i;
            // These are two different limits: most is the number of jobs that ran at the same
            // moment, and seen holds each thread that ever ran one. Both are upper bounds only,
            // since a few threads may finish the work before the others get a turn.
            EXPECT_LE(most.load(), threads);
            EXPECT_LE(seen.size(), static_cast<std::size_t>(threads));
        }
    }
    EXPECT_GE(kovrel::convert::usable_cores(), 1);
}

// In a child: under a process limit that no new thread fits in, every
// index still runs, all on the calling thread. Ends with 0 when so.
[[noreturn]] void run_without_threads()
{
    // Root is bound by no such limit: nobody is.
    if (::geteuid() == 0 && ::setuid(65534) != 0)
        std::_Exit(2);
    // The limit counts the threads of the user, and this process already uses up the one allowed,
    // so each attempt to start another fails. The change of user must come first, as root would
    // not be held by it.
    const rlimit one{1, 1};
    if (::setrlimit(RLIMIT_NPROC, &one) != 0)
        std::_Exit(3);
    std::vector<int> runs(50);
    std::set<std::thread::id> seen;
    // Asks for eight threads although none can start. The result is the number of jobs that threw,
    // and an exception must not keep the jobs after it from running.
    const std::size_t thrown = kovrel::convert::run_parallel(runs.size(), 8, [&](std::size_t i) {
        // Only one thread runs jobs here, or the set would need a lock.
        seen.insert(std::this_thread::get_id());
        // Counted before the throw, so that job 7 too must show exactly one run.
        ++runs[i];
        if (i == 7)
            throw std::runtime_error("a job that throws all the same");
    });
    const bool each_once = std::all_of(runs.begin(), runs.end(), [](int n) { return n == 1; });
    // _Exit ends the child at once, without destructors or exit handlers that belong to the test
    // program. Status 0 needs all three: each job ran once, one exception was counted, and the
    // calling thread was the only one seen. Statuses 2 and 3 tell that the setup failed instead.
    std::_Exit(each_once && thrown == 1 && seen == std::set{std::this_thread::get_id()} ? 0 : 1);
}

TEST(BatchThreads, WithoutThreadsTheCallingOneDoesEveryJob)
{
    // The function runs in a child process, because a change of user and a lowered hard limit
    // could not be undone and would hold for all the tests after it.
    EXPECT_EXIT(run_without_threads(), ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------
// Whole batches.

class BatchRun : public ::testing::Test {
protected:
    BatchRun() { pattern_ = folder_.write("vzor.bmp", picture::encode_bmp(colourful_pattern(60, 40))); }

    // A depth map different for each seed.
    std::string depth_map(const std::string& name, int seed)
    {
        // The seed changes both the slope along x and the offset. At x = 10, y = 4, seed 1 gives
        // 20 + 12 + 50 = 82 and seed 2 gives 30 + 12 + 100 = 142. Maps mixed up between threads
        // would therefore give different pictures.
        return folder_.write(name, testing_support::depth_map_file([seed](int x, int y) {
            return static_cast<std::uint8_t>((x * (seed + 1) + y * 3 + seed * 50) % 256);
        }));
    }

    std::vector<std::string> outputs(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted before tests compare
        // them with a list. All entries are included, which lets a leftover temporary file show
        // up.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder_;
    std::string pattern_;
};

TEST_F(BatchRun, FailingDepthMapsAreNamedAndTheOthersWritten)
{
    const std::string good_one = depth_map("0001.bmp", 1);
    const std::string good_two = depth_map("0002.bmp", 2);
    const std::string missing = folder_.file("0003.bmp");
    const std::string short_map = folder_.write("0004.bmp", Bytes(1717, 0));
    for (const auto& [format, extension] : {std::pair{"bmp", ".bmp"}, std::pair{"png", ".png"}}) {
        SCOPED_TRACE(format);
        const std::string out = folder_.file(std::string("made/for/") + format);
        // The two bad maps stand between the good ones, so the last map is written only if the
        // batch goes on after a failure.
        const Outcome outcome = run_converter(
            {"-p", pattern_, "-o", out, "--format", format, "-j", "3", good_one, missing, short_map, good_two});
        EXPECT_EQ(outcome.status, 1);
        // Three threads may report the failures in either order, so each line is searched for by
        // itself. The count of two lines below then rules out anything else.
        EXPECT_NE(outcome.err.find("kovrel-convert: " + missing + ": File not found.\n"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("kovrel-convert: " + short_map + ": Read beyond end of file (the file ends in row 1 of 480).\n"),
                  std::string::npos)
            << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 2) << outcome.err;
        // Only the good ones are there, whole, and nothing half-written.
        EXPECT_EQ(outputs(out), (std::vector<std::string>{std::string("0001") + extension, std::string("0002") + extension}));
        for (const auto& [depth, name] : {std::pair{good_one, "0001"}, std::pair{good_two, "0002"}}) {
            const std::string single = folder_.file(std::string("single-") + name + extension);
            ASSERT_EQ(run_converter({depth, pattern_, single}).status, 0);
            const std::string written = out + "/" + name + extension;
            // For a PNG only the decoded picture is compared, while a BMP must match the single
            // run byte for byte.
            if (std::string(format) == "bmp") {
                EXPECT_EQ(read_bytes(written), read_bytes(single)) << name;
            }
            EXPECT_EQ(picture::load_picture_file(written), picture::load_picture_file(single)) << name;
            // Comparing only with the single run would let through a mistake that both kinds of
            // run make alike.
            EXPECT_EQ(picture::load_picture_file(written), expected_output(pattern_, depth)) << name;
        }
    }
}

TEST_F(BatchRun, WrongUsageWritesAndMakesNothing)
{
    const std::string one = depth_map("1.bmp", 1);
    fs::create_directory(folder_.file("other"));
    // Differs from the first map in folder and extension but shares its base name, so the two
    // collide as soon as the output format is the same for both.
    const std::string other = depth_map("other/1.png", 2);
    const std::string out = folder_.file("out");
    struct Case {
        std::vector<std::string> arguments;
        std::string first_line;
    };
    const Case cases[]{
        {{"-p", pattern_, "-o", out, "--format", "png", one, other},
         "kovrel-convert: '" + one + "' and '" + other + "' would both be written to '" + out + "/1.png'"},
        {{"-p", pattern_, "-o", out, one, one}, "kovrel-convert: '" + one + "' and '" + one + "' would both be written to '" + out + "/1.bmp'"},
        {{"-p", pattern_, "-o", out, one, "-"}, "kovrel-convert: standard input (-) cannot be a depth map in a batch"},
        {{"-p", pattern_, "-o", out}, "kovrel-convert: a batch needs at least one depth map"},
        {{"-o", out, one}, "kovrel-convert: a batch needs a pattern (-p PATTERN)"},
        {{"-p", pattern_, one}, "kovrel-convert: a batch needs an output folder (-o FOLDER)"},
        {{"-p", pattern_, "-o", out, "-j", "0", one}, "kovrel-convert: -j needs a whole number from 1 to 1024, not '0'"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run_converter(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.first_line;
        EXPECT_EQ(outcome.err, c.first_line + "\n" + kovrel::convert::batch_usage);
        // The command line must be checked in full, collisions included, before the output folder
        // is made.
        EXPECT_FALSE(fs::exists(out)) << c.first_line;
    }
}

TEST_F(BatchRun, OneThreadAndEightGiveTheSameFiles)
{
    std::vector<std::string> maps;
    for (int i = 0; i < 12; ++i)
        maps.push_back(depth_map("frame" + std::to_string(i) + ".bmp", i));
    for (const std::string format : {"bmp", "png"}) {
        std::vector<std::string> folders;
        for (const std::string jobs : {"1", "8"}) {
            folders.push_back(folder_.file(format + "-" + jobs));
            std::vector<std::string> arguments{"-q", "-j", jobs, "--format=" + format, "-p", pattern_, "-o", folders.back(), "--"};
            arguments.insert(arguments.end(), maps.begin(), maps.end());
            const Outcome outcome = run_converter(arguments);
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(outcome.err, "");
        }
        // Two empty folders would also be equal, so the number of files is checked before the
        // contents are compared.
        ASSERT_EQ(outputs(folders[0]).size(), maps.size());
        EXPECT_EQ(outputs(folders[0]), outputs(folders[1]));
        // Here PNG files too must agree byte for byte: the number of threads may not influence how
        // a picture is compressed.
        for (const auto& name : outputs(folders[0]))
            EXPECT_EQ(read_bytes(folders[0] + "/" + name), read_bytes(folders[1] + "/" + name)) << format << " " << name;
    }
}

TEST_F(BatchRun, AMissingPatternOrAnUnmakeableFolderStopsTheBatchAtOnce)
{
    const std::string one = depth_map("1.bmp", 1);
    const std::string missing = folder_.file("missing.bmp");
    const std::string out = folder_.file("out");
    Outcome outcome = run_converter({"-p", missing, "-o", out, one});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "kovrel-convert: Cannot open file " + missing + ".\n");
    // The pattern has to be read before the output folder is made, or a mistyped pattern would
    // leave an empty folder behind.
    EXPECT_FALSE(fs::exists(out));
    // The first map is a plain file, so no folder can be made beneath it.
    const std::string under_file = one + "/out";
    outcome = run_converter({"-p", pattern_, "-o", under_file, one});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "kovrel-convert: Cannot create file " + under_file + ".\n");
}

// Batches under hostile limits: each converts what it can, names every map
// it cannot, leaves no temporary file and never aborts.
TEST_F(BatchRun, UnderLimitsEveryMapIsWrittenWholeOrNamed)
{
    struct Case {
        std::string what;
        ConverterRun run;  // the batch's options; its depth maps are added
        int missing;       // depth maps that are not there, besides the real ones
        bool sanitizers_allow = true;
    };
    // The sanitizers reserve more address space than any such limit gives.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr bool sanitized = true;
#else
    constexpr bool sanitized = false;
#endif
    // The values of each run are given by position, so a member added to or moved within
    // ConverterRun shifts what they mean. The last case allows 1 << 30 bytes, which is 1 GiB, and
    // is the one left out under the sanitizers.
    const Case cases[]{
        {"standard error closed", {{"-j", "4"}, {}, {}, {}, false, {STDERR_FILENO}}, 4},
        {"all three standard streams closed", {{"-j", "4"}, {}, {}, {}, false, {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}}, 4},
        {"no thread can be started, at the default -j", {{}, {}, {}, {}, false, {}, rlim_t{1}}, 4},
        // More threads asked than their stacks fit in; the maps left for
        // them may run out of memory too.
        {"1 GiB of address space with -j 1024", {{"-j", "1024"}, {}, {}, {}, false, {}, {}, rlim_t{1} << 30}, 300, false},
    };
    // Readable and writable by nobody, whom the thread limit runs as.
    fs::permissions(folder_.path(), fs::perms::all);
    std::vector<std::string> real;
    std::vector<picture::Raster> expected;
    for (int i = 0; i < 6; ++i) {
        real.push_back(depth_map("real" + std::to_string(i) + ".bmp", i));
        // Computed here in the test process, which is under none of the limits, and before any
        // limited run starts.
        expected.push_back(expected_output(pattern_, real.back()));
    }
    int made = 0;
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case left out for this reason is not added to skipped, so the test can still count as
        // passed.
        if (sanitized && !c.sanitizers_allow)
            continue;
        if (c.run.process_limit) {
            // The run under a process limit needs a user other than root who can reach this
            // folder. Where that is impossible the reason is noted and the remaining cases still
            // run. The skip is reported only after the loop.
            if (const auto why = why_nobody_cannot_run_in(folder_.path())) {
                skipped += "\"" + c.what + "\" skipped: " + *why + "\n";
                continue;
            }
        }
        const std::string out = folder_.file("out" + std::to_string(made++));
        // Made in advance and opened to everyone, since the user of the limited run could
        // otherwise be refused when writing into it.
        fs::create_directory(out);
        fs::permissions(out, fs::perms::all);
        ConverterRun run = c.run;
        run.arguments.insert(run.arguments.end(), {"-p", pattern_, "-o", out, "--"});
        std::vector<std::string> missing;
        for (int i = 0; i < c.missing; ++i) {
            missing.push_back(folder_.file("gone" + std::to_string(i) + ".bmp"));
            run.arguments.push_back(missing.back());
            // Missing and real maps alternate: gone0, real0, gone1, real1 and so on. Four missing
            // maps bring in only real0 to real3, and 300 bring in all six, which makes 306 maps in
            // that batch.
            if (i < static_cast<int>(real.size()))
                run.arguments.push_back(real[static_cast<std::size_t>(i)]);
        }
        const Outcome outcome = run_converter(run);
        EXPECT_EQ(outcome.status, 1) << outcome.err.substr(0, 2000);
        const bool err_readable = std::find(run.closed.begin(), run.closed.end(), STDERR_FILENO) == run.closed.end();
        if (err_readable) {
            // Short of memory, a map may fail before its file is looked for.
            const std::string reason = c.run.address_space_limit ? "" : "File not found.\n";
            for (const auto& name : missing)
                EXPECT_NE(outcome.err.find("kovrel-convert: " + name + ": " + reason), std::string::npos) << name;
            // Each failure in plain words: the file is not there, or the
            // memory for it (the system's own or the program's) ran out.
            std::istringstream lines(outcome.err);
            for (std::string line; std::getline(lines, line);) {
                EXPECT_TRUE(line.ends_with(": File not found.") || line.ends_with(": Out of memory.")
                    || line.ends_with(": I/O error 8."))
                    << line;
            }
        } else {
            // With the stream closed in the converter there is nothing to capture, and only the
            // exit status can tell of the failures.
            EXPECT_EQ(outcome.err, "");
        }
        // Real maps beyond the number of missing ones were never passed to this run, so no output
        // is expected for them.
        for (std::size_t i = 0; i < real.size() && i < missing.size(); ++i) {
            const std::string written = out + "/real" + std::to_string(i) + ".bmp";
            if (!fs::exists(written)) {
                // Only memory may run out, and only for a map named in an
                // error.
                EXPECT_TRUE(c.run.address_space_limit) << written;
                EXPECT_TRUE(err_readable && outcome.err.find("kovrel-convert: " + real[i] + ": ") != std::string::npos)
                    << real[i] << " neither written nor named";
                continue;
            }
            const Bytes bytes = read_bytes(written);
            const std::string text(bytes.begin(), bytes.end());
            // A newly opened file gets the lowest free descriptor. With standard error closed, an
            // output picture could become descriptor 2 and receive the error messages meant for
            // the stream. The full comparison below would fail too, but this check names the
            // cause.
            EXPECT_EQ(text.find("kovrel-convert"), std::string::npos) << written << " holds an error line";
            EXPECT_EQ(bytes, picture::encode_bmp(expected[i])) << written;
        }
        // Temporary files carry this mark in their names, and none may remain even where memory
        // ran out halfway.
        for (const auto& name : outputs(out))
            EXPECT_EQ(name.find(".kovrel-"), std::string::npos) << name;
    }
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

// On a terminal a batch shows its progress on one line and ends with a
// summary; -q keeps it quiet there too.
TEST_F(BatchRun, ProgressOnATerminalAndNoneWhenQuiet)
{
    const std::string one = depth_map("1.bmp", 1);
    const std::string two = depth_map("2.bmp", 2);
    const std::string missing = folder_.file("3.bmp");
    // One thread fixes the order, so the failure comes between two good maps, while the progress
    // line is in use.
    ConverterRun run{{"-j", "1", "-p", pattern_, "-o", folder_.file("out"), one, missing, two}, std::nullopt, std::nullopt};
    run.error_to_terminal = true;
    Outcome outcome = run_converter(run);
    EXPECT_EQ(outcome.status, 1);
    // The terminal turns each new line into a carriage return and a new line.
    EXPECT_NE(outcome.err.find("\r\033[Kkovrel-convert: " + missing + ": File not found.\r\n"), std::string::npos) << outcome.err;
    // The failed map counts as done, so the progress reaches 3 of 3 although only two pictures are
    // written.
    EXPECT_NE(outcome.err.find("\r3/3 pictures, "), std::string::npos) << outcome.err;
    // The carriage return goes back to the start of the line and the escape sequence erases to its
    // end. Without them, leftovers of a longer progress line would stay behind the summary.
    const auto summary = outcome.err.rfind("\r\033[K3 pictures in ");
    ASSERT_NE(summary, std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with(" pictures/s, 1 failed\r\n")) << outcome.err;

    // The same command runs again into the folder that now exists, with the flag put ahead of the
    // depth maps.
    run.arguments.insert(run.arguments.begin(), "--quiet");
    outcome = run_converter(run);
    EXPECT_EQ(outcome.status, 1);
    // The whole text is compared: when quiet, the error line stays but comes without the erasing
    // sequence, as there is no progress line to wipe.
    EXPECT_EQ(outcome.err, "kovrel-convert: " + missing + ": File not found.\r\n");
}

} // namespace

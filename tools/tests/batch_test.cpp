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
#include <thread>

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
    const auto plan = kovrel::convert::plan_outputs({"a/1.bmp", "b/2.bmp", "c/3.png"}, "out", Format::png);
    EXPECT_EQ(plan.problem, "");
    EXPECT_EQ(plan.outputs, (std::vector<std::string>{"out/1.png", "out/2.png", "out/3.png"}));
    struct Case {
        std::vector<std::string> depth_maps;
        std::string problem;
    };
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
    kovrel::convert::make_folders(folder.file("a/./b//d"));
    EXPECT_TRUE(fs::is_directory(folder.file("a/b/d")));
    const std::string file = folder.write("plain", {'x'});
    for (const std::string& bad : {file, file + "/sub"}) {
        try {
            kovrel::convert::make_folders(bad);
            ADD_FAILURE() << bad << " was made";
        } catch (const picture::EFCreateError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot create file " + bad);
        }
    }
}

TEST(BatchThreads, EveryIndexRunsOnceWithAtMostTheThreadsAsked)
{
    for (const int threads : {1, 3, 8}) {
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{200}}) {
            std::vector<std::atomic<int>> runs(count);
            std::mutex mutex;
            std::set<std::thread::id> seen;
            std::atomic<int> running{0};
            std::atomic<int> most{0};
            kovrel::convert::run_parallel(count, threads, [&](std::size_t i) {
                const int now = ++running;
                int before = most.load();
                while (now > before && !most.compare_exchange_weak(before, now)) {
                }
                runs[i]++;
                {
                    const std::lock_guard lock(mutex);
                    seen.insert(std::this_thread::get_id());
                }
                std::this_thread::yield();
                --running;
            });
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i].load(), 1) << threads << " threads, index " << i;
            EXPECT_LE(most.load(), threads);
            EXPECT_LE(seen.size(), static_cast<std::size_t>(threads));
        }
    }
    EXPECT_GE(kovrel::convert::usable_cores(), 1);
}

// ---------------------------------------------------------------------------
// Whole batches.

class BatchRun : public ::testing::Test {
protected:
    BatchRun() { pattern_ = folder_.write("vzor.bmp", picture::encode_bmp(colourful_pattern(60, 40))); }

    // A depth map different for each seed.
    std::string depth_map(const std::string& name, int seed)
    {
        return folder_.write(name, testing_support::depth_map_file([seed](int x, int y) {
            return static_cast<std::uint8_t>((x * (seed + 1) + y * 3 + seed * 50) % 256);
        }));
    }

    std::vector<std::string> outputs(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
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
        const Outcome outcome = run_converter(
            {"-p", pattern_, "-o", out, "--format", format, "-j", "3", good_one, missing, short_map, good_two});
        EXPECT_EQ(outcome.status, 1);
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
            if (std::string(format) == "bmp") {
                EXPECT_EQ(read_bytes(written), read_bytes(single)) << name;
            }
            EXPECT_EQ(picture::load_picture_file(written), picture::load_picture_file(single)) << name;
            EXPECT_EQ(picture::load_picture_file(written), expected_output(pattern_, depth)) << name;
        }
    }
}

TEST_F(BatchRun, WrongUsageWritesAndMakesNothing)
{
    const std::string one = depth_map("1.bmp", 1);
    fs::create_directory(folder_.file("other"));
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
        ASSERT_EQ(outputs(folders[0]).size(), maps.size());
        EXPECT_EQ(outputs(folders[0]), outputs(folders[1]));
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
    EXPECT_FALSE(fs::exists(out));
    const std::string under_file = one + "/out";
    outcome = run_converter({"-p", pattern_, "-o", under_file, one});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "kovrel-convert: Cannot create file " + under_file + ".\n");
}

// On a terminal a batch shows its progress on one line and ends with a
// summary; -q keeps it quiet there too.
TEST_F(BatchRun, ProgressOnATerminalAndNoneWhenQuiet)
{
    const std::string one = depth_map("1.bmp", 1);
    const std::string two = depth_map("2.bmp", 2);
    const std::string missing = folder_.file("3.bmp");
    ConverterRun run{{"-j", "1", "-p", pattern_, "-o", folder_.file("out"), one, missing, two}, std::nullopt, std::nullopt};
    run.error_to_terminal = true;
    Outcome outcome = run_converter(run);
    EXPECT_EQ(outcome.status, 1);
    // The terminal turns each new line into a carriage return and a new line.
    EXPECT_NE(outcome.err.find("\r\033[Kkovrel-convert: " + missing + ": File not found.\r\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("\r3/3 pictures, "), std::string::npos) << outcome.err;
    const auto summary = outcome.err.rfind("\r\033[K3 pictures in ");
    ASSERT_NE(summary, std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with(" pictures/s, 1 failed\r\n")) << outcome.err;

    run.arguments.insert(run.arguments.begin(), "--quiet");
    outcome = run_converter(run);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "kovrel-convert: " + missing + ": File not found.\r\n");
}

} // namespace

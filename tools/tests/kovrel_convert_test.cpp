// kovrel-convert run as a user would run it, hostile ones included: odd
// files, names and output targets.
#include "converter_run.h"
#include "depth_maps.h"
#include "pixels.h"
#include "temp_folder.h"

#include "picture/bmp_writer.h"
#include "picture/colors.h"
#include "picture/headless_target.h"
#include "picture/picture_file.h"
#include "picture/stereo_view.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace converter_testing;
using testing_support::Bytes;
using testing_support::read_bytes;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each test starts with its own folder.
// The helpers can therefore use fixed file names without tests getting in each other's way.
class ConverterTest : public ::testing::Test {
protected:
    // The file name carries the width only, so two patterns of one width but different heights
    // would overwrite each other within a test. The sizes used here, 60, 30 and 100 wide, stay
    // apart.
    std::string pattern_file(int width, int height)
    {
        return folder_.write("pattern" + std::to_string(width) + ".bmp", picture::encode_bmp(colourful_pattern(width, height)));
    }

    // Writes the same bytes to the same depth.bmp on each call, so a test may call it repeatedly,
    // or name the file through in_folder("depth.bmp") once it has been called.
    std::string depth_map()
    {
        std::vector<stereo::DepthRow> rows;
        for (int i = 0; i < 16; ++i) {
            stereo::DepthRow row;
            // Depths climb by 7 a column and wrap at 256, and each row starts 40 further on, so
            // neighbouring rows differ. At x = 40 in row 1 the sum is 280 + 40 = 320, stored as
            // 64.
            for (int x = 0; x < stereo::picture_width; ++x)
                row[x] = static_cast<std::uint8_t>((x * 7 + i * 40) % 256);
            rows.push_back(row);
        }
        return folder_.write("depth.bmp", testing_support::depth_file(rows));
    }

    std::string in_folder(const std::string& name) const { return folder_.file(name); }



    TempFolder folder_;
};

TEST(TileFromPattern, TakesTheTopLeftCornerOnTheBackground)
{
    constexpr std::uint32_t face = picture::standard_button_face;
    struct Case {
        int width;
        int height;
    };
    // The sizes cover a pattern that fits the tile exactly, one smaller both ways, one larger both
    // ways and an empty one, for which the whole tile must be background.
    for (const auto& [width, height] : {Case{60, 40}, Case{30, 20}, Case{100, 100}, Case{0, 0}}) {
        const picture::Raster pattern = colourful_pattern(width, height);
        const stereo::Tile tile = picture::pattern_tile(pattern, face);
        for (int y = 0; y < stereo::tile_height; ++y) {
            for (int x = 0; x < stereo::tile_width; ++x) {
                // The bounds are tested before pixel() is called, so the pattern is never read
                // outside its size. For the 30 x 20 pattern, (29, 19) comes from the pattern while
                // (30, 0) and (0, 20) must be the background colour.
                const std::uint32_t expected = x < width && y < height ? pattern.pixel(x, y) : face;
                ASSERT_EQ(tile[y * stereo::tile_width + x], expected) << width << "x" << height << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(ConverterTest, WritesTheStereogramUnderTheNameGiven)
{
    for (const auto& [width, height] : {std::pair{60, 40}, std::pair{30, 20}, std::pair{100, 100}}) {
        const auto pattern = pattern_file(width, height);
        // The name has no extension on purpose: the converter must write to exactly this name, and
        // the check for "result.bmp" below shows that it adds nothing.
        const auto output = in_folder("result");
        const Outcome outcome = run_converter({depth_map(), pattern, output});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // A pattern smaller or larger than the tile is said to be, and made
        // as it is.
        const bool small = width < stereo::tile_width || height < stereo::tile_height;
        const bool large = width > stereo::tile_width || height > stereo::tile_height;
        // Small is asked first, then large; the 60 x 40 pattern is neither and must give no
        // warning. The sizes 30 x 20 and 100 x 100 are written out in the texts, so another size
        // in the loop needs its own wording here.
        EXPECT_EQ(outcome.err, small ? "kovrel-convert: warning: " + pattern + " is 30 x 20, smaller than the 60 x 40 tile; "
                                       "the rest is background\n"
                                     : large ? "kovrel-convert: warning: " + pattern + " is 100 x 100, larger than the 60 x 40 "
                                               "tile; only its top-left block is used (--scale-pattern scales the whole "
                                               "pattern to the tile)\n"
                                             : "");
        // The quiet run saves under another name, so the result examined below is still the one
        // from the run without -q.
        EXPECT_EQ(run_converter({"-q", depth_map(), pattern, in_folder("quiet.bmp")}).err, "");
        EXPECT_FALSE(fs::exists(output + ".bmp"));
        const picture::Raster expected = expected_output(pattern, depth_map());
        EXPECT_EQ(picture::load_bmp_file(output), expected) << width << "x" << height;
        // Another reader altogether sees the same pixels.
        if (testing_support::have_imagemagick()) {
            EXPECT_EQ(testing_support::read_with_imagemagick(output), expected) << width << "x" << height;
        }
    }
}

TEST_F(ConverterTest, ImageMagickOpensTheOutput)
{
    // The shell's own exit status tells whether the tool is there. A machine without it skips the
    // test instead of failing it.
    if (std::system("command -v identify >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    const auto output = in_folder("out.bmp");
    ASSERT_EQ(run_converter({depth_map(), pattern_file(60, 40), output}).status, 0);
    // The single quotes keep a folder path with spaces in one piece for the shell. The format
    // holds no newline, so the answer can be compared whole with "640 480".
    const std::string command = "identify -format '%w %h' '" + output + "' > '" + in_folder("identify.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream answer(in_folder("identify.txt"));
    std::string size((std::istreambuf_iterator<char>(answer)), {});
    EXPECT_EQ(size, "640 480");
}

TEST_F(ConverterTest, FailuresReportTheErrorAndWriteNothing)
{
    const auto pattern = pattern_file(60, 40);
    const auto depth = depth_map();
    // These 1717 bytes end before the first row is complete, so the message must name row 1. The
    // bytes are all zero, yet the complaint expected is about the file's end and not about its
    // header.
    const auto short_depth = folder_.write("short.bmp", std::vector<std::uint8_t>(1717, 0));
    const auto not_bmp = folder_.write("text.bmp", {'h', 'e', 'l', 'l', 'o'});
    const auto missing = in_folder("missing.bmp");
    struct Case {
        std::string depth;
        std::string pattern;
        std::string message;
    };
    // Each case spoils one input and leaves the other good, so the message can only stem from the
    // spoilt one. A missing file and a missing folder read differently, and so do a missing depth
    // map and a missing pattern.
    const Case cases[]{
        {missing, pattern, "kovrel-convert: " + missing + ": File not found.\n"},
        {in_folder("gone/depth.bmp"), pattern, "kovrel-convert: " + in_folder("gone/depth.bmp") + ": Invalid filename.\n"},
        {short_depth, pattern, "kovrel-convert: " + short_depth + ": Read beyond end of file (the file ends in row 1 of 480).\n"},
        {depth, not_bmp, "kovrel-convert: " + not_bmp + ": Bitmap image is not valid (not a BMP, PNG, JPEG, WebP, TIFF or GIF picture).\n"},
        {depth, missing, "kovrel-convert: Cannot open file " + missing + ".\n"},
    };
    const auto output = in_folder("kept.bmp");
    const std::vector<std::uint8_t> old_output{'o', 'l', 'd'};
    // The old file is written once for all the cases, since none of them may change it. Its three
    // bytes must be there after each failed run.
    folder_.write("kept.bmp", old_output);
    for (const auto& c : cases) {
        const Outcome outcome = run_converter({c.depth, c.pattern, output});
        EXPECT_EQ(outcome.status, 1) << c.message;
        EXPECT_EQ(outcome.err, c.message);
        EXPECT_EQ(read_bytes(output), old_output) << c.message;
    }
    // The output's folder does not exist. The converter has to fail without creating it, which the
    // last check confirms.
    const auto unwritable = in_folder("no-folder/out.bmp");
    const Outcome outcome = run_converter({depth, pattern, unwritable});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "kovrel-convert: Cannot create file " + unwritable + ".\n");
    EXPECT_FALSE(fs::exists(in_folder("no-folder")));
}

// A depth map that ends, or whose disk fails, anywhere in its rows fails at
// the row it was in; one that fails only past its rows is read in full, as
// nothing after them is read.
TEST_F(ConverterTest, DepthMapsThatEndOrFailInTheirRowsFailInThatRow)
{
    const auto pattern = pattern_file(60, 40);
    const auto whole_file = read_bytes(depth_map());
    constexpr std::size_t header = stereo::depth_header_size;
    constexpr std::size_t row = stereo::depth_row_size;
    const std::string beyond = "Read beyond end of file";
    struct Case {
        std::string what;
        std::size_t size;                      // of the file, cut from the whole one
        // Counted in bytes from the start of the file. Empty means the file is read normally and
        // only its size matters.
        std::optional<std::size_t> failing_at; // where its disk fails, if it does
        int status;
        std::string message;                   // after "kovrel-convert: FILE: "
    };
    // Rows are counted from 1 and the message names the row being read. After header + 3 * row
    // bytes three rows are complete, so the fourth is the one that fails; half of a row after 240
    // whole ones gives row 241.
    const Case cases[]{
        {"only the header", header, {}, 1, beyond + " (the file ends in row 1 of 480)"},
        {"three whole rows", header + 3 * row, {}, 1, beyond + " (the file ends in row 4 of 480)"},
        {"sixty whole rows", header + 60 * row, {}, 1, beyond + " (the file ends in row 61 of 480)"},
        {"half of row 241", header + 240 * row + row / 2, {}, 1, beyond + " (the file ends in row 241 of 480)"},
        {"all but one byte", whole_file.size() - 1, {}, 1, beyond + " (the file ends in row 480 of 480)"},
        {"a disk failing in row 101", whole_file.size(), header + 100 * row + 10, 1, "I/O error 1117"},
        {"a disk failing where row 2 starts", whole_file.size(), header + row, 1, "I/O error 1117"},
        {"a disk failing where row 121 starts", whole_file.size(), header + 120 * row, 1, "I/O error 1117"},
        {"a disk failing in the last row", whole_file.size(), whole_file.size() - 1, 1, "I/O error 1117"},
        {"a disk failing past the rows", whole_file.size() + 100, whole_file.size(), 0, ""},
    };
    // The offsets in the table hold only if the file is a header followed by 480 equal rows and
    // nothing else, so this is made sure of before any case runs.
    ASSERT_EQ(whole_file.size(), header + row * stereo::picture_height);
    const auto output = in_folder("out.bmp");
    const auto expected = expected_output(pattern, in_folder("depth.bmp"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = whole_file;
        // Cuts the file, or lengthens it with 0x80 bytes. Only the last case lengthens it: its 100
        // extra bytes begin exactly where its disk starts to fail, so no row is touched by either.
        bytes.resize(c.size, 0x80);
        const auto depth = folder_.write("cut.bmp", bytes);
        ConverterRun run{{depth, pattern, output}, {}, {}};
        // LD_PRELOAD makes the dynamic loader take this library's functions ahead of the C
        // library's in the converter. The other two variables name the depth map and the offset,
        // and are set just for the cases that have one.
        if (c.failing_at)
            run.environment = {{"LD_PRELOAD", KOVREL_FAILING_READ},
                               {"KOVREL_FAILING_FILE", depth},
                               {"KOVREL_FAILING_AT", std::to_string(*c.failing_at)}};
        // Without this an output left by an earlier case could be taken for one written by this
        // run, and the check that a failure writes nothing would mean little.
        fs::remove(output);
        const Outcome outcome = run_converter(run);
        EXPECT_EQ(outcome.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(outcome.err, "");
            EXPECT_EQ(picture::load_picture_file(output), expected);
        } else {
            EXPECT_EQ(outcome.err, "kovrel-convert: " + depth + ": " + c.message + ".\n");
            EXPECT_FALSE(fs::exists(output));
        }
    }
}

TEST_F(ConverterTest, UsageAndHelp)
{
    const std::string usage = "usage: kovrel-convert DEPTHMAP PATTERN OUTPUT\n";
    // Too few and too many arguments, and the right number with an empty depth map name. All of
    // them count as wrong usage, with status 2, where a failed conversion gives 1.
    const std::vector<std::vector<std::string>> wrong{{}, {"a"}, {"a", "b"}, {"a", "b", "c", "d"}, {"", "b", "c"}};
    for (const auto& arguments : wrong) {
        const Outcome outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments.size();
        EXPECT_EQ(outcome.err, usage);
        EXPECT_TRUE(outcome.out.empty());
    }
    const Outcome help = run_converter({"--help"});
    EXPECT_EQ(help.status, 0);
    const std::string shown(help.out.begin(), help.out.end());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the help begins with the usage line. Help goes to standard output, wrong usage to standard
    // error.
    EXPECT_EQ(shown.rfind(usage, 0), 0u) << shown;
    EXPECT_EQ(help.err, "");
}

} // namespace

namespace {

bool is_root()
{
    return ::geteuid() == 0;
}

// Uses lstat, so a link is described itself and not what it leads to. The record is zeroed first:
// if the path cannot be examined, its mode fits no file type and the checks on it fail.
struct stat status_of(const std::string& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

// Odd files, names and output targets, each with what the converter must
// say and leave behind. Every case runs in a folder of its own holding a
// depth map and a pattern; `expected` is the stereogram those two make.
struct HostileCase {
    std::string what;
    // Makes what the case needs in the folder and gives the run.
    std::function<ConverterRun(TempFolder& folder, const std::string& depth, const std::string& pattern)> setup;
    int status;
    // Compared with the whole of standard error, final newline included, once FOLDER/ has been
    // replaced by the real path; an empty text means the converter must be silent.
    std::string err;  // with the folder's path as FOLDER/
    // Checks the files afterwards.
    std::function<void(TempFolder& folder, const Outcome& outcome, const picture::Raster& expected)> check;
};

// Turns "FOLDER/kept.bmp" into the path of kept.bmp in the case's folder. Each search starts again
// from the beginning, so the folder's own path must not contain "FOLDER/", or the loop would not
// end.
std::string replaced_folder(std::string text, const TempFolder& folder)
{
    const std::string marker = "FOLDER/";
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker))
        text.replace(at, marker.size(), folder.path().string() + "/");
    return text;
}

picture::Raster loaded(const std::string& path)
{
    return picture::load_bmp_file(path);
}

// Nothing is created when the table is built. Each setup runs later, on the folder its case is
// given, so paths come in as parameters and are not captured.
std::vector<HostileCase> hostile_cases()
{
    // Captured by value in the full disk case, as this local is gone by the time that check runs.
    const Bytes old{'o', 'l', 'd'};
    return {
        {"a device node as the output stays a device",
         [](TempFolder& folder, const std::string& depth, const std::string& pattern) {
             // Device 1, 3 is the null device on Linux. Making a node takes privileges; with them
             // the case works on a node of its own, so a converter that replaced the node by a
             // plain file would spoil only this folder's copy.
             if (::mknod(folder.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 return ConverterRun{{depth, pattern, "/dev/null"}, {}, {}};  // not root: the system's own
             return ConverterRun{{depth, pattern, folder.file("null")}, {}, {}};
         },
         0, "",
         [](TempFolder& folder, const Outcome&, const picture::Raster&) {
             EXPECT_TRUE(S_ISCHR(status_of("/dev/null").st_mode));
             if (fs::exists(folder.file("null"))) {
                 EXPECT_TRUE(S_ISCHR(status_of(folder.file("null")).st_mode));
             }
         }},
        {"standard output as the output, into a pipe",
         [](TempFolder&, const std::string& depth, const std::string& pattern) {
             // Standard output is captured and compared byte for byte, so any text printed among
             // the picture's bytes would fail the case.
             return ConverterRun{{depth, pattern, "/dev/stdout"}, {}, {}};
         },
         0, "",
         [](TempFolder&, const Outcome& outcome, const picture::Raster& expected) {
             EXPECT_EQ(outcome.out, picture::encode_bmp(expected));
         }},
        {"/dev/zero as the pattern",
         [](TempFolder& folder, const std::string& depth, const std::string&) {
             // This device never ends, so the converter has to refuse it from a limited number of
             // bytes; reading it to the end first would never finish.
             return ConverterRun{{depth, "/dev/zero", folder.file("z.bmp")}, {}, {}};
         },
         1, "kovrel-convert: /dev/zero: Bitmap image is not valid (not a BMP, PNG, JPEG, WebP, TIFF or GIF picture).\n",
         [](TempFolder& folder, const Outcome&, const picture::Raster&) { EXPECT_FALSE(fs::exists(folder.file("z.bmp"))); }},
        {"a pattern with a 16 GiB sparse tail",
         [](TempFolder& folder, const std::string& depth, const std::string& pattern) {
             fs::copy_file(pattern, folder.file("big.bmp"));
             // Lengthening leaves a hole that takes up almost no disk space. The cast comes before
             // the shift because 16 << 30 does not fit a 32-bit int. The result must equal that of
             // the plain pattern, so the tail must change nothing.
             fs::resize_file(folder.file("big.bmp"), std::uintmax_t{16} << 30);
             return ConverterRun{{depth, folder.file("big.bmp"), folder.file("out.bmp")}, {}, {}};
         },
         0, "",
         [](TempFolder& folder, const Outcome&, const picture::Raster& expected) {
             EXPECT_EQ(loaded(folder.file("out.bmp")), expected);
         }},
        {"a pattern from standard input",
         [](TempFolder& folder, const std::string& depth, const std::string& pattern) {
             // The second member of the run is what the converter gets on standard input, here the
             // bytes of the pattern file.
             return ConverterRun{{depth, "/dev/stdin", folder.file("out.bmp")}, read_bytes(pattern), {}};
         },
         0, "",
         [](TempFolder& folder, const Outcome&, const picture::Raster& expected) {
             EXPECT_EQ(loaded(folder.file("out.bmp")), expected);
         }},
        {"names that are not UTF-8, in all three places",
         [](TempFolder& folder, const std::string& depth, const std::string& pattern) {
             // A lone 0xE9 followed by a dot is not valid UTF-8. A hex escape takes in every hex
             // digit after it, so the dot also ends the escape; a letter from a to f there would
             // become part of it.
             fs::copy_file(pattern, folder.file("vzor\xe9.bmp"));
             fs::copy_file(depth, folder.file("hloubka\xe1.bmp"));
             return ConverterRun{{folder.file("hloubka\xe1.bmp"), folder.file("vzor\xe9.bmp"), folder.file("out\xe8.bmp")}, {}, {}};
         },
         0, "",
         [](TempFolder& folder, const Outcome&, const picture::Raster& expected) {
             EXPECT_EQ(loaded(folder.file("out\xe8.bmp")), expected);
             // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. A file of this
             // name would show that the output's name had been decoded and written back instead of
             // used as it is.
             EXPECT_FALSE(fs::exists(folder.file("out\xef\xbf\xbd.bmp")));
         }},
        {"a missing pattern whose name is not UTF-8 is named byte for byte",
         [](TempFolder& folder, const std::string& depth, const std::string&) {
             return ConverterRun{{depth, folder.file("chyb\xed.bmp"), folder.file("out.bmp")}, {}, {}};
         },
         1, "kovrel-convert: Cannot open file FOLDER/chyb\xed.bmp.\n",
         [](TempFolder& folder, const Outcome&, const picture::Raster&) { EXPECT_FALSE(fs::exists(folder.file("out.bmp"))); }},
        {"an output that is a loop of links",
         [](TempFolder& folder, const std::string& depth, const std::string& pattern) {
             // The link's target is its own name, so following it never reaches a file. The check
             // looks at the link itself, which must still be there and still lead to itself.
             fs::create_symlink("loop.bmp", folder.file("loop.bmp"));
             return ConverterRun{{depth, pattern, folder.file("loop.bmp")}, {}, {}};
         },
         1, "kovrel-convert: Cannot create file FOLDER/loop.bmp.\n",
         [](TempFolder& folder, const Outcome&, const picture::Raster&) {
             EXPECT_TRUE(fs::is_symlink(folder.file("loop.bmp")));
             EXPECT_EQ(fs::read_symlink(folder.file("loop.bmp")), "loop.bmp");
         }},
        {"an output that is a link saves where it leads",
         [](TempFolder& folder, const std::string& depth, const std::string& pattern) {
             folder.write("real.bmp", {'o', 'l', 'd'});
             fs::create_symlink("real.bmp", folder.file("link.bmp"));
             return ConverterRun{{depth, pattern, folder.file("link.bmp")}, {}, {}};
         },
         0, "",
         [](TempFolder& folder, const Outcome&, const picture::Raster& expected) {
             EXPECT_TRUE(fs::is_symlink(folder.file("link.bmp")));
             EXPECT_EQ(loaded(folder.file("real.bmp")), expected);
         }},
        {"a replaced output keeps its owner, group and mode",
         [](TempFolder& folder, const std::string& depth, const std::string& pattern) {
             // Mode 0604 differs from the 0644 a new file gets under the common umask 022, so a
             // file made afresh without copying the mode would be noticed.
             const std::string mine = folder.write("mine.bmp", {'o', 'l', 'd'});
             ::chmod(mine.c_str(), 0604);
             // Only root can give a file away; for others the owner and group expected below are
             // their own. ADD_FAILURE is used because this lambda returns a value, and the ASSERT
             // macros work only in functions returning void.
             if (is_root() && ::chown(mine.c_str(), 65534, 65534) != 0)
                 ADD_FAILURE() << "cannot hand the file to nobody";
             return ConverterRun{{depth, pattern, mine}, {}, {}};
         },
         0, "",
         [](TempFolder& folder, const Outcome&, const picture::Raster& expected) {
             const struct stat status = status_of(folder.file("mine.bmp"));
             // The mask drops the file type bits and keeps the permissions with the set-user,
             // set-group and sticky bits.
             EXPECT_EQ(status.st_mode & 07777, 0604u);
             EXPECT_EQ(status.st_uid, is_root() ? 65534u : ::geteuid());
             EXPECT_EQ(status.st_gid, is_root() ? 65534u : ::getegid());
             EXPECT_EQ(loaded(folder.file("mine.bmp")), expected);
         }},
        {"a full disk",
         [](TempFolder& folder, const std::string& depth, const std::string& pattern) {
             folder.write("kept.bmp", {'o', 'l', 'd'});
             // The limit of 64 * 1024 = 65536 bytes plays the full disk. The picture has 640 * 480
             // = 307200 pixels and needs more than that even at one byte each, so the save breaks
             // off partway and the old file must survive.
             return ConverterRun{{depth, pattern, folder.file("kept.bmp")}, {}, rlim_t{64 * 1024}};
         },
         1, "kovrel-convert: FOLDER/kept.bmp: Stream write error.\n",
         [old](TempFolder& folder, const Outcome&, const picture::Raster&) {
             EXPECT_EQ(read_bytes(folder.file("kept.bmp")), old);
         }},
        {"the full device",
         [](TempFolder&, const std::string& depth, const std::string& pattern) {
             // On Linux every write to this device fails for lack of space, so the error comes
             // from writing and not from opening. There is no file to look at afterwards.
             return ConverterRun{{depth, pattern, "/dev/full"}, {}, {}};
         },
         1, "kovrel-convert: /dev/full: Stream write error.\n", [](TempFolder&, const Outcome&, const picture::Raster&) {}},
        {"/proc/self/mem as the depth map fails as a failing device, not as a refusal",
         [](TempFolder& folder, const std::string&, const std::string& pattern) {
             // The file opens, but a read at its start fails with an I/O error, as nothing is
             // mapped at address zero. That separates a read that fails from a file that may not
             // be opened.
             return ConverterRun{{"/proc/self/mem", pattern, folder.file("out.bmp")}, {}, {}};
         },
         1, "kovrel-convert: /proc/self/mem: I/O error 1117.\n",
         [](TempFolder& folder, const Outcome& outcome, const picture::Raster&) {
             EXPECT_EQ(outcome.err.find("File access denied"), std::string::npos);
             EXPECT_FALSE(fs::exists(folder.file("out.bmp")));
         }},
        {"a folder as the depth map is refused as a folder opened as a file is",
         [](TempFolder& folder, const std::string&, const std::string& pattern) {
             fs::create_directory(folder.file("maps"));
             return ConverterRun{{folder.file("maps"), pattern, folder.file("out.bmp")}, {}, {}};
         },
         1, "kovrel-convert: FOLDER/maps: File access denied (it is a folder).\n",
         [](TempFolder& folder, const Outcome&, const picture::Raster&) { EXPECT_FALSE(fs::exists(folder.file("out.bmp"))); }},
        {"a missing folder",
         [](TempFolder& folder, const std::string& depth, const std::string& pattern) {
             return ConverterRun{{depth, pattern, folder.file("gone/out.bmp")}, {}, {}};
         },
         1, "kovrel-convert: Cannot create file FOLDER/gone/out.bmp.\n",
         [](TempFolder& folder, const Outcome&, const picture::Raster&) { EXPECT_FALSE(fs::exists(folder.file("gone"))); }},
    };
}

TEST(HostileUse, EachCaseSaysWhatItMustAndLeavesTheFilesRight)
{
    for (const HostileCase& c : hostile_cases()) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string depth = folder.write("depth.bmp", testing_support::sample_depth_map());
        const std::string pattern = folder.write("vzor.bmp", picture::encode_bmp(colourful_pattern(60, 40)));
        // The setup has to finish before the converter starts, since it makes the links, nodes and
        // copies the run refers to. It must leave depth.bmp and vzor.bmp unchanged: the expected
        // picture is worked out from them after the run.
        const ConverterRun run = c.setup(folder, depth, pattern);
        const Outcome outcome = run_converter(run);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_EQ(outcome.err, replaced_folder(c.err, folder));
        c.check(folder, outcome, expected_output(pattern, depth));
        // No temporary file is left, whatever happened.
        for (const auto& name : folder.entries())
            EXPECT_EQ(name.find(".kovrel-"), std::string::npos) << name;
    }
}

// A reader that takes the stereogram from a named pipe gets all of it, and
// the pipe stays a pipe.
TEST(HostileUse, NamedPipeAsTheOutputFeedsItsReader)
{
    TempFolder folder;
    const std::string depth = folder.write("depth.bmp", testing_support::sample_depth_map());
    const std::string pattern = folder.write("vzor.bmp", picture::encode_bmp(colourful_pattern(60, 40)));
    const std::string fifo = folder.file("out.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Bytes received;
    // Opening a named pipe waits until its other end is opened too, and run_converter returns only
    // when the converter has ended, so the reading needs a thread of its own. The bytes may be
    // looked at only after the join.
    std::thread reader([&] { received = read_bytes(fifo); });
    const Outcome outcome = run_converter({depth, pattern, fifo});
    reader.join();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(received, picture::encode_bmp(expected_output(pattern, depth)));
    EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode));
}

// Run as nobody under a process limit, the converter of a build tree that
// nobody cannot reach (a clone in root's own home, mode 700) still runs.
TEST(RunAsNobody, AProgramInAFolderNobodyCannotReachStillRuns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root runs the converter as nobody (65534)";
    TempFolder hidden;  // made 700, as a home folder is
    const std::string program = hidden.file("kovrel-convert");
    fs::copy_file(KOVREL_CONVERT, program);
    TempFolder work;
    // A temporary folder is closed to other users, so it is opened here for nobody to read the
    // inputs and create the output folder.
    fs::permissions(work.path(), fs::perms::all);
    if (const auto why = why_nobody_cannot_run_in(work.path()))
        GTEST_SKIP() << *why;
    const std::string depth = work.write("depth.bmp", testing_support::sample_depth_map());
    const std::string pattern = work.write("vzor.bmp", picture::encode_bmp(colourful_pattern(60, 40)));
    // With -o naming a folder, the picture is saved in it under the depth map's own name, hence
    // out/depth.bmp below.
    ConverterRun run{{"-j", "4", "-p", pattern, "-o", work.file("out"), depth}, std::nullopt, std::nullopt};
    // Four threads are asked for under a limit of one. On Linux such a limit counts threads as
    // well and does not bind root, which is why the run has to be made as nobody; the converter
    // must still finish the picture.
    run.process_limit = 1;
    run.program = program;
    const Outcome outcome = run_converter(run);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_bytes(work.file("out/depth.bmp")), picture::encode_bmp(expected_output(pattern, depth)));
    // Written by nobody: the run was made as that user.
    EXPECT_EQ(status_of(work.file("out/depth.bmp")).st_uid, 65534u);
}

// Starts the converter, waits until a save of it has its temporary file
// and interrupts it then. The converter's status as waitpid gives it; -1
// when it ended before any temporary file was seen.
int interrupted_while_saving(const std::vector<std::string>& arguments, const fs::path& folder, int signal_number)
{
    const pid_t child = start_converter(arguments);
    int status = 0;
    bool seen = false;
    // With WNOHANG, waitpid gives 0 while the converter runs. Any other answer means it has ended
    // and been reaped, so the function returns -1 without a signal, as the process number may by
    // then belong to another process.
    while (!seen && ::waitpid(child, &status, WNOHANG) == 0) {
        // Polls without sleeping, since the temporary file may exist only briefly. If the
        // converter ends between this look and the signal, it is still unreaped, so the signal
        // cannot hit another process and waitpid reports a normal exit.
        seen = !temporary_files(folder).empty();
        if (!seen)
            std::this_thread::yield();
    }
    if (!seen)
        return -1;
    ::kill(child, signal_number);
    ::waitpid(child, &status, 0);
    return status;
}

// An interrupt in the middle of a save leaves the old file as it was and
// no temporary file, and ends the converter as the signal does; with
// several pictures being saved at once too.
TEST(Interrupted, ASaveCutShortLeavesNoTemporaryFile)
{
    struct Case {
        int signal_number;
        const char* name;
        bool batch;
    };
    const Case cases[]{
        {SIGINT, "SIGINT", false},
        {SIGTERM, "SIGTERM", false},
        {SIGHUP, "SIGHUP", false},
        {SIGINT, "SIGINT in a batch on 4 threads", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string depth = folder.write("depth.bmp", testing_support::sample_depth_map());
        // Large enough that the file takes a while to write.
        std::vector<std::string> arguments{"-q", "--size", "4096x4096", "--random-dot"};
        if (c.batch) {
            arguments.insert(arguments.end(), {"-j", "4", "-o", folder.file("out")});
            // Eight maps for four threads leave work waiting, so several saves can be open when
            // the signal comes.
            for (int i = 0; i < 8; ++i) {
                const std::string name = "map" + std::to_string(i) + ".bmp";
                arguments.push_back(folder.write(name, testing_support::sample_depth_map()));
            }
            // Made beforehand because the search for temporary files begins as soon as the
            // converter is started, perhaps before it could have created the folder itself.
            fs::create_directory(folder.file("out"));
        } else {
            arguments.insert(arguments.end(), {depth, folder.file("out.bmp")});
            folder.write("out.bmp", Bytes{'o', 'l', 'd'});
        }
        // Temporary files are looked for in the folder the output goes to: the batch's own folder,
        // or the one holding out.bmp.
        const fs::path saved_into = c.batch ? fs::path(folder.file("out")) : folder.path();
        const int status = interrupted_while_saving(arguments, saved_into, c.signal_number);
        ASSERT_NE(status, -1) << "the converter ended before its save was under way";
        // The process must have died of the signal itself. A converter that cleaned up and then
        // exited with a status of its own, such as 130, would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << "status " << status;
        EXPECT_EQ(temporary_files(saved_into), std::vector<std::string>{});
        if (!c.batch) {
            // The parentheses are needed because the preprocessor would otherwise split the braced
            // list at its commas into several macro arguments.
            EXPECT_EQ(read_bytes(folder.file("out.bmp")), (Bytes{'o', 'l', 'd'}));
        }
    }
}

} // namespace

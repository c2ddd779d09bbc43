// The converter's parts on their own: the command line and the progress
// display.
#include "tools/command_line.h"
#include "tools/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

using namespace kovrel::convert;

// Feeds argument lists to the parser and compares the resulting action, options or complaint with
// tables of expected rows, then checks the text and timing of the progress display. The parser
// tests go through one helper that takes the arguments without the program's own name, so the
// first element is already an option or an operand. The display tests share a fixture holding a
// temporary file and a settable clock. A test creates the display, moves the clock between calls,
// and reads the file back once the display has finished.
CommandLine parsed(const std::vector<const char*>& arguments)
{
    return parse_command_line(arguments);
}

TEST(CommandLine, OptionsInEveryFormTheyMayTake)
{
    struct Case {
        std::vector<const char*> arguments;
        Options expected;
    };
    // The expected options are filled in by position, so these rows depend on the order of the
    // members of Options. In the fifth row "-qj" "2" is a flag and an option sharing one dash,
    // with j taking the next argument, while "-pvzor.bmp" carries its value attached. A lone "-"
    // is an operand or a value, not an option, and after "--" even "-a" is an operand.
    const Case cases[]{
        {{"d", "p", "o"}, {{std::nullopt}, std::nullopt, std::nullopt, std::nullopt, false, {"d", "p", "o"}}},
        {{"-q", "d", "-j4", "p", "o"}, {{std::nullopt}, std::nullopt, std::nullopt, 4, true, {"d", "p", "o"}}},
        {{"--format", "png", "-", "p", "-"}, {{Format::png}, std::nullopt, std::nullopt, std::nullopt, false, {"-", "p", "-"}}},
        {{"--format=bmp", "--quiet", "--jobs=12", "d", "p", "o"}, {{Format::bmp}, std::nullopt, std::nullopt, 12, true, {"d", "p", "o"}}},
        {{"-qj", "2", "-pvzor.bmp", "-o", "out", "a", "b"}, {{std::nullopt}, "vzor.bmp", "out", 2, true, {"a", "b"}}},
        {{"--pattern", "v", "--output=o", "--", "-a", "--b"}, {{std::nullopt}, "v", "o", std::nullopt, false, {"-a", "--b"}}},
        {{"-p", "-", "-o", "out", "a"}, {{std::nullopt}, "-", "out", std::nullopt, false, {"a"}}},
    };
    for (const auto& c : cases) {
        const CommandLine command = parsed(c.arguments);
        // A failed assertion ends the whole test, since the options of a command that is not to be
        // run say nothing useful; the complaint is printed to show why.
        ASSERT_EQ(command.action, CommandLine::Action::run) << command.complaint;
        const Options& o = command.options;
        EXPECT_EQ(o.format, c.expected.format);
        EXPECT_EQ(o.pattern, c.expected.pattern);
        EXPECT_EQ(o.folder, c.expected.folder);
        EXPECT_EQ(o.jobs, c.expected.jobs);
        EXPECT_EQ(o.quiet, c.expected.quiet);
        EXPECT_EQ(o.operands, c.expected.operands);
        // An output folder is what makes a batch: the two must agree in rows with -o and in rows
        // without it.
        EXPECT_EQ(o.batch(), c.expected.folder.has_value());
    }
}

TEST(CommandLine, SizesAndFitsAndOptionalValuesAfterAnEqualsSign)
{
    struct Case {
        std::vector<const char*> arguments;
        bool fit, stretch;
        std::optional<stereo::OutputSize> size;
        bool smooth, invert;
        std::optional<std::uint64_t> seed;
        std::vector<std::string> operands;
    };
    // A size alone turns fit on, as "--size" "3840x2160" shows, and the separator may be a capital
    // X. "--random-dot" without a value gives seed 1, whereas "=0" gives a seed of 0, which must
    // stay distinct from no seed. The largest seed accepted here is 2^64 - 1, the top of
    // std::uint64_t.
    const Case cases[]{
        {{"--fit", "d", "p", "o"}, true, false, std::nullopt, false, false, std::nullopt, {"d", "p", "o"}},
        {{"--fit=stretch", "d", "p", "o"}, true, true, std::nullopt, false, false, std::nullopt, {"d", "p", "o"}},
        {{"--size", "3840x2160", "d", "p", "o"}, true, false, stereo::OutputSize{3840, 2160}, false, false, std::nullopt, {"d", "p", "o"}},
        {{"--size=1000X301", "--fit=stretch", "--smooth", "d", "p", "o"}, true, true, stereo::OutputSize{1000, 301}, true, false, std::nullopt, {"d", "p", "o"}},
        {{"--invert", "--smooth", "d", "p", "o"}, false, false, std::nullopt, true, true, std::nullopt, {"d", "p", "o"}},
        {{"--random-dot", "d", "o"}, false, false, std::nullopt, false, false, 1, {"d", "o"}},
        {{"--random-dot=0", "d", "o"}, false, false, std::nullopt, false, false, 0, {"d", "o"}},
        {{"--random-dot=18446744073709551615", "-o", "f", "a", "b"}, false, false, std::nullopt, false, false, 18446744073709551615u, {"a", "b"}},
        // A value of its own only after "=": the next argument is an operand.
        {{"--random-dot", "12", "o"}, false, false, std::nullopt, false, false, 1, {"12", "o"}},
    };
    for (const auto& c : cases) {
        const CommandLine command = parsed(c.arguments);
        ASSERT_EQ(command.action, CommandLine::Action::run) << command.complaint;
        const Options& o = command.options;
        EXPECT_EQ(o.fit, c.fit);
        EXPECT_EQ(o.stretch, c.stretch);
        EXPECT_EQ(o.size, c.size);
        EXPECT_EQ(o.smooth, c.smooth);
        EXPECT_EQ(o.invert, c.invert);
        EXPECT_EQ(o.random_dot_seed, c.seed);
        EXPECT_EQ(o.operands, c.operands);
        // A seed leaves no pattern to name, so a single conversion then has two operands instead
        // of three. Each row without a seed has the operands d, p, o, hence "p".
        EXPECT_EQ(o.pattern_name(), c.seed ? std::nullopt : std::optional<std::string>("p"));
    }
    // One more than the largest 64-bit value must be refused, not wrapped round to 0.
    EXPECT_EQ(parsed({"--random-dot=18446744073709551616", "d", "o"}).action, CommandLine::Action::wrong_usage);
    // An "=" with nothing after it is an empty value, not a missing one, so the default seed of 1
    // does not step in.
    EXPECT_EQ(parsed({"--random-dot=", "d", "o"}).action, CommandLine::Action::wrong_usage);
    EXPECT_EQ(parsed({"--fit=", "d", "p", "o"}).action, CommandLine::Action::wrong_usage);
    // Without "=", "stretch" becomes an operand, which makes four where a single conversion takes
    // three.
    EXPECT_EQ(parsed({"--fit", "stretch", "d", "p", "o"}).action, CommandLine::Action::wrong_usage);
}

TEST(CommandLine, HelpAndVersionWinOverTheRestButNotOverAMistake)
{
    EXPECT_EQ(parsed({"--help"}).action, CommandLine::Action::help);
    // One operand would be too few for a conversion, but a request for help is answered before
    // operands are counted.
    EXPECT_EQ(parsed({"a", "-h"}).action, CommandLine::Action::help);
    EXPECT_EQ(parsed({"--version", "a", "b"}).action, CommandLine::Action::version);
    EXPECT_EQ(parsed({"--help", "--version"}).action, CommandLine::Action::help);
    // After "--" the word is an operand like the others, so this is an ordinary conversion of
    // three names.
    EXPECT_EQ(parsed({"--", "--help", "b", "c"}).action, CommandLine::Action::run);
    EXPECT_EQ(parsed({"--help", "--bogus"}).action, CommandLine::Action::wrong_usage);
}

TEST(CommandLine, MistakesAreNamedWithTheUsageOfTheirForm)
{
    const std::string single = single_usage;
    const std::string batch = batch_usage;
    struct Case {
        std::vector<const char*> arguments;
        std::string complaint;
    };
    // The usage that follows a complaint is the batch one in the rows where -o and its folder were
    // read before the mistake, otherwise the single one; "--output" lacking its folder still gets
    // the single one. A wrong number of operands or an empty operand in the single form yields the
    // usage alone. An unknown option is named without its "=value", and a bad --jobs value is
    // reported under -j.
    const Case cases[]{
        {{}, single},
        {{"a", "b", "c", "d"}, single},
        {{"a", "", "c"}, single},
        {{"-j", "x", "a", "b", "c"}, "kovrel-convert: -j needs a whole number from 1 to 1024, not 'x'\n" + single},
        {{"-j", "4x", "a", "b", "c"}, "kovrel-convert: -j needs a whole number from 1 to 1024, not '4x'\n" + single},
        {{"--jobs=2000", "a", "b", "c"}, "kovrel-convert: -j needs a whole number from 1 to 1024, not '2000'\n" + single},
        {{"-j"}, "kovrel-convert: option '-j' needs a value\n" + single},
        {{"--output"}, "kovrel-convert: option '--output' needs a value\n" + single},
        {{"-o", "out", "--formats=png", "a"}, "kovrel-convert: unknown option '--formats'\n" + batch},
        // A long option is its whole name: a beginning of one is no abbreviation.
        {{"--form", "png", "a", "b", "c"}, "kovrel-convert: unknown option '--form'\n" + single},
        {{"--ver"}, "kovrel-convert: unknown option '--ver'\n" + single},
        {{"-o", "out", "-p", "", "a"}, "kovrel-convert: an empty name\n" + batch},
        {{"-o", "out", "-p", "v", "a", ""}, "kovrel-convert: an empty name\n" + batch},
        {{"-", "-", "o"}, "kovrel-convert: standard input (-) cannot be both the depth map and the pattern\n" + single},
    };
    for (const auto& c : cases) {
        const CommandLine command = parsed(c.arguments);
        EXPECT_EQ(command.action, CommandLine::Action::wrong_usage) << c.complaint;
        EXPECT_EQ(command.complaint, c.complaint);
    }
}

// The rate is pictures done over seconds elapsed, and the time left is the remaining pictures over
// that rate, rounded up to whole seconds. With nothing done there is no rate to divide by, so both
// are left out, however long it has taken.
TEST(ProgressLines, DoneRateAndTimeLeft)
{
    EXPECT_EQ(progress_line(0, 240, 0.0), "0/240 pictures");
    EXPECT_EQ(progress_line(0, 240, 3.0), "0/240 pictures");
    // 12 pictures in 0.5 s is 24 a second; the other 228 need 9.5 s, shown as 0:10.
    EXPECT_EQ(progress_line(12, 240, 0.5), "12/240 pictures, 24.0 pictures/s, 0:10 left");
    EXPECT_EQ(progress_line(1, 240, 1.0), "1/240 pictures, 1.0 pictures/s, 3:59 left");
    // 9999 s remain, which is 2 h 46 min 39 s; hours appear only when there are some, unlike the
    // 3:59 above.
    EXPECT_EQ(progress_line(1, 10000, 1.0), "1/10000 pictures, 1.0 pictures/s, 2:46:39 left");
    EXPECT_EQ(progress_line(3, 7, 1.0), "3/7 pictures, 3.0 pictures/s, 0:02 left");  // 1.33 s, rounded up
    EXPECT_EQ(progress_line(240, 240, 2.0), "240/240 pictures, 120.0 pictures/s, 0:00 left");
    // The double nearest to 2.815 lies slightly below it, so two decimals give 2.81 and not 2.82.
    EXPECT_EQ(summary_line(240, 0, 2.815), "240 pictures in 2.81 s, 85.3 pictures/s");
    // The failed picture is counted in the total and in the rate, and a count of one takes the
    // singular.
    EXPECT_EQ(summary_line(1, 1, 0.5), "1 picture in 0.50 s, 2.0 pictures/s, 1 failed");
}

// The display's output, written through a real FILE, with a clock the test sets.
class ProgressDisplay : public ::testing::Test {
protected:
    // The file from std::tmpfile is removed when closed. The fixture owns it, and a display local
    // to a test body is gone before the destructor closes it.
    ProgressDisplay() : file_(std::tmpfile()) {}
    ~ProgressDisplay() override { std::fclose(file_); }

    Progress display(Progress::Mode mode, std::size_t total)
    {
        // The clock captures the fixture and reads now_ afresh at each call, so assigning now_ is
        // all a test does to let time pass. The display must not outlive the fixture.
        return Progress(file_, mode, total, [this] { return now_; });
    }

    std::string written()
    {
        // C requires a flush or a repositioning between writing a stream and reading it. Reading
        // then runs to the end of the file, so a test that wants to write from the start again has
        // to rewind.
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        // The result stays an int until it has been compared with EOF, so that no byte value can
        // be mistaken for the end.
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text.push_back(static_cast<char>(c));
        return text;
    }

    std::FILE* file_;
    // Starting away from zero shows that elapsed time is counted from the display's creation: one
    // picture at 101.0 is 1.0 a second.
    double now_ = 100.0;
};

TEST_F(ProgressDisplay, LiveRedrawsOneLineAndEndsWithTheSummary)
{
    Progress progress = display(Progress::Mode::live, 3);
    now_ = 101.0;
    progress.picture_done(false);
    now_ = 101.05;
    progress.picture_done(true);  // within a tenth of a second: not drawn
    progress.error("kovrel-convert: b.bmp: File not found.");
    now_ = 102.0;
    progress.picture_done(false);
    progress.finish();
    // The error first wipes the live line, prints its message, then redraws the line at once
    // despite the tenth-of-a-second limit. That redraw brings in the picture skipped before: 2
    // pictures in 1.05 s is 1.9 a second, with 0.525 s left rounded up to 0:01. Finishing wipes
    // the line again and puts the summary in its place.
    EXPECT_EQ(written(),
              "\r1/3 pictures, 1.0 pictures/s, 0:02 left\033[K"
              "\r\033[Kkovrel-convert: b.bmp: File not found.\n"
              "\r2/3 pictures, 1.9 pictures/s, 0:01 left\033[K"
              "\r3/3 pictures, 1.5 pictures/s, 0:00 left\033[K"
              "\r\033[K3 pictures in 2.00 s, 1.5 pictures/s, 1 failed\n");
    EXPECT_EQ(progress.failures(), 1u);
}

TEST_F(ProgressDisplay, ElsewhereOnlyErrorsAndWarningsAndWhenQuietOnlyErrors)
{
    for (const auto mode : {Progress::Mode::plain, Progress::Mode::quiet}) {
        // Both modes write to the same file, so the second must start over at its beginning.
        std::rewind(file_);
        Progress progress = display(mode, 2);
        progress.warning("kovrel-convert: warning: a.bmp is odd");
        progress.picture_done(false);
        progress.error("kovrel-convert: b.bmp: File not found.");
        progress.picture_done(true);
        progress.finish();
        const std::string expected = mode == Progress::Mode::plain
            ? "kovrel-convert: warning: a.bmp is odd\nkovrel-convert: b.bmp: File not found.\n"
            : "kovrel-convert: b.bmp: File not found.\n";
        // Rewinding does not shorten the file: after the quiet run, the tail of the longer plain
        // output still follows, so only the leading part is compared.
        EXPECT_EQ(written().substr(0, expected.size()), expected);
    }
    EXPECT_EQ(Progress::mode_for(-1, false), Progress::Mode::plain);  // no terminal there
    // Being quiet takes precedence over the lack of a terminal.
    EXPECT_EQ(Progress::mode_for(-1, true), Progress::Mode::quiet);
}

} // namespace

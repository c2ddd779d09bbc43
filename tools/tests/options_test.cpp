// The table of picture options against what the converter reads, checks,
// lists and documents: each row is parsed, refused out of its bounds, written
// back as the arguments that give it again, and named in --help and the manual.
#include "convert/options.h"
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kovrel::convert;

// Builds command lines from the rows of picture_options() and judges what comes back. some_value
// picks a value by the row's kind, around adds the switches and file names the row depends on, and
// parsed hands the words to parse_command_line, whose action, complaint and options the tests then
// check. Four tests walk the whole table, so a new row is covered at once, provided both helpers
// give a usable answer for it. The other two work on PictureSettings directly, without a command
// line.
CommandLine parsed(std::vector<std::string> arguments)
{
    std::vector<const char*> pointers;
    // The pointers borrow from the by-value argument list, which lives until the return. A loop
    // over copies would leave each pointer dangling after its pass.
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    return parse_command_line(pointers);
}

// A value the option takes, other than its default, as the command line writes it.
std::string some_value(const PictureOption& option)
{
    // An empty result means no value at all: callers then write the bare --name, without an equals
    // sign.
    switch (option.kind) {
    case OptionKind::flag: return {};
    case OptionKind::whole_number: return std::to_string(option.max);
    case OptionKind::share: return share_text(option.max);
    case OptionKind::seed: return "18446744073709551615";
    case OptionKind::size: return "1000x700";
    case OptionKind::fit: return "stretch";
    case OptionKind::text:
    // A text row with a check of its own gets three comma-separated numbers, so a new checked row
    // has to accept that form or be given its own case here.
    case OptionKind::texts: return option.valid ? "30,20,10" : "some text";
    }
    return {};
}

// What the option needs around it, so that it is in force.
std::vector<std::string> around(const PictureOption& option, std::vector<std::string> arguments)
{
    // The symmetric rendering sizes its picture too, at any dpi.
    if (option.belongs == Belongs::symmetric || option.belongs == Belongs::sized)
        arguments.insert(arguments.begin(), "--symmetric");
    // Text and models take DEPTHMAP's place; what goes with them, with them.
    const std::string_view source = option.name == "text" || option.name == "model" ? option.name : option.goes_with;
    // A non-empty source means there is no d.png: a row whose goes_with is "model" becomes --model
    // m.obj, the option, p.bmp, o.png.
    if (!source.empty()) {
        // When the option is itself the source, the caller's words already give it, and it must
        // not be given twice.
        if (option.name != source)
            arguments.insert(arguments.begin(), {"--" + std::string(source), "m.obj"});
        if (option.belongs == Belongs::animation)
            arguments.insert(arguments.end(), {"--animate", "a.gif", "-p", "p.bmp"});
        else
            arguments.insert(arguments.end(), {"p.bmp", "o.png"});
        return arguments;
    }
    // An animation's options in an animation of a format that takes their
    // whole range: a loop count is a GIF's, a quality and the highest rates
    // a lossy video's; --steady keeps an animation's colours.
    if (option.belongs == Belongs::animation || option.name == "steady") {
        const char* output = option.name == "loop" ? "a.gif" : "a.webm";
        arguments.insert(arguments.end(), {"--animate", output, "-p", "p.bmp", "d.png"});
        return arguments;
    }
    if (option.belongs == Belongs::random_dots)
        arguments.insert(arguments.begin(), "--random-dot");
    // Two file names here, not three, because no pattern file is named.
    if (option.kind == OptionKind::seed || option.belongs == Belongs::random_dots)
        arguments.insert(arguments.end(), {"d.png", "o.png"});  // the seed in the pattern's place
    else
        arguments.insert(arguments.end(), {"d.png", "p.bmp", "o.png"});
    return arguments;
}

TEST(PictureOptionsTable, EveryRowIsListedInTheHelpAndTheManual)
{
    const std::string help = help_text();
    std::ifstream manual_file(KOVREL_SOURCE_DIR "/man/kovrel-convert.1");
    std::stringstream manual;
    manual << manual_file.rdbuf();
    // A manual that could not be opened leaves the stream empty; stopping here gives one clear
    // failure instead of one for each row.
    ASSERT_FALSE(manual.str().empty());
    for (const PictureOption& option : picture_options()) {
        const std::string name(option.name);
        // The line break and indent tie the match to the start of an entry, so a mention inside
        // another option's description does not count.
        const auto listed = help.find("\n      --" + name);
        ASSERT_NE(listed, std::string::npos) << name;
        // The 9 is the line break, six spaces and two dashes, so this looks at the character right
        // after the name. It must be a space or a bracket, or a longer name that merely begins
        // with this one would pass.
        EXPECT_NE(std::string(" [").find(help.at(listed + 9 + name.size())), std::string::npos) << name;
        // In mdoc, Fl prints a dash itself, so one more before the name shows as two.
        EXPECT_NE(manual.str().find("\n.It Fl -" + name), std::string::npos) << name;
        // Addresses are compared: the lookup must return this very row, which also fails if an
        // earlier row of the same name is found first.
        EXPECT_EQ(picture_option(name), &option);
    }
    EXPECT_EQ(picture_option("no-such-option"), nullptr);
}

TEST(PictureOptionsTable, EveryRowParsedIsWrittenBackAsArgumentsThatGiveItAgain)
{
    for (const PictureOption& option : picture_options()) {
        const std::string name(option.name);
        const std::string value = some_value(option);
        // A needed value can be joined by an equals sign or follow as its own word; otherwise
        // there is a single form. The first form is the one option_arguments has to write.
        const std::vector<std::string> forms = value_taken(option) == ValueTaken::needed
            ? std::vector<std::string>{"--" + name + "=" + value, "--" + name}
            : std::vector<std::string>{value.empty() ? "--" + name : "--" + name + "=" + value};
        std::vector<std::string> given{forms[0]};
        // The two-word spelling is parsed where there is one, so a needed 1000x700 goes in as a
        // separate word and must come back joined to the name.
        if (forms.size() > 1)
            given = {forms[1], value};
        const CommandLine first = parsed(around(option, given));
        ASSERT_EQ(first.action, CommandLine::Action::run) << name << ": " << first.complaint;
        EXPECT_TRUE(option_given(option, first.options)) << name;
        const std::vector<std::string> written = option_arguments(option, first.options);
        EXPECT_EQ(written, std::vector<std::string>{forms[0]}) << name;

        const CommandLine again = parsed(around(option, written));
        ASSERT_EQ(again.action, CommandLine::Action::run) << name << ": " << again.complaint;
        EXPECT_TRUE(same_option(option, first.options, again.options)) << name;
        // Shows that the sample differs from the default; without this, an option that was
        // silently dropped could still compare equal above.
        EXPECT_FALSE(same_option(option, first.options, PictureSettings{})) << name;
        EXPECT_TRUE(option_arguments(option, PictureSettings{}).empty()) << name;
        if (option.implies_fit) {
            EXPECT_TRUE(first.options.fit) << name;
        }
    }
}

TEST(PictureOptionsTable, NumbersOutOfTheirBoundsAreRefusedNamingTheBounds)
{
    for (const PictureOption& option : picture_options()) {
        if (option.kind != OptionKind::whole_number && option.kind != OptionKind::share)
            continue;
        const std::string name(option.name);
        // A share is written in decimals, a thousandth its least step.
        const bool share = option.kind == OptionKind::share;
        const auto text = [&](std::int64_t number) { return share ? share_text(number) : std::to_string(number); };
        for (const std::int64_t wrong : {option.min - 1, option.max + 1}) {
            // A minimum of 0 gives the words --name and -1, and the complaint must quote '-1', so
            // a leading dash may not turn the value into an option.
            const CommandLine command = parsed(around(option, {"--" + name, text(wrong)}));
            ASSERT_EQ(command.action, CommandLine::Action::wrong_usage) << name;
            EXPECT_TRUE(command.complaint.starts_with("kovrel-convert: --" + name + " needs "
                                                      + std::string(option.wanted) + " from " + text(option.min)))
                << command.complaint;
            // For bounds 1 to 10 and a wrong 11, the text runs " to 10, not '11'"; a share has its
            // note on decimals in between.
            EXPECT_NE(command.complaint.find(" to " + text(option.max) + (share ? ", in at most three decimals" : "")
                                             + ", not '" + text(wrong) + "'\n"),
                      std::string::npos)
                << command.complaint;
        }
        // Both bounds are themselves allowed.
        for (const std::int64_t right : {option.min, option.max}) {
            const CommandLine command = parsed(around(option, {"--" + name, text(right)}));
            EXPECT_EQ(command.action, CommandLine::Action::run) << name << ": " << command.complaint;
        }
    }
}

// A share's decimals, as read and written back.
TEST(PictureOptionsTable, SharesAreReadInThousandthsAndWrittenBackShort)
{
    const PictureOption& depth = *picture_option("depth");
    struct Case {
        const char* given;
        std::optional<int> thousandths;  // none: refused
        const char* written;
    };
    // A fourth decimal is refused, not rounded, and a trailing zero is dropped on writing: 0.250
    // is held as 250 and written 0.25.
    const Case cases[]{
        {"0.5", 500, "0.5"},   {".9", 900, "0.9"},  {"0.05", 50, "0.05"}, {"0.333", 333, "0.333"},
        {"0.250", 250, "0.25"}, {"0.1234", {}, ""}, {"1", {}, ""},        {"0,5", {}, ""},
        {"-0.5", {}, ""},      {"0.", {}, ""},      {".", {}, ""},        {"", {}, ""},
        {"0.5x", {}, ""},      {"+0.5", {}, ""},
    };
    for (const Case& c : cases) {
        PictureSettings settings;
        const std::string problem = take_option(depth, std::string_view(c.given), settings);
        EXPECT_EQ(problem.empty(), c.thousandths.has_value()) << c.given << ": " << problem;
        // The settings are new for each case, so for a refused text this checks that nothing was
        // stored.
        EXPECT_EQ(settings.depth, c.thousandths) << c.given;
        if (c.thousandths) {
            EXPECT_EQ(option_values(depth, settings), std::vector<std::string>{c.written}) << c.given;
        }
    }
}

TEST(PictureOptionsTable, AnOptionOutsideItsRenderingIsRefused)
{
    for (const PictureOption& option : picture_options()) {
        if (option.belongs == Belongs::every)
            continue;
        const std::string name(option.name);
        const std::string value = some_value(option);
        // The plain three-file line is used without around, so no switch brings the option into
        // force.
        const CommandLine command = parsed({"--" + name + (value.empty() ? "" : "=" + value), "d.png", "p.bmp", "o.png"});
        EXPECT_EQ(command.action, CommandLine::Action::wrong_usage) << name;
        EXPECT_NE(command.complaint.find("--" + name), std::string::npos) << command.complaint;
        const char* needed = option.belongs == Belongs::symmetric ? "give --symmetric"
            : option.belongs == Belongs::sized                    ? "give --fit, --size or --symmetric"
            : option.belongs == Belongs::random_dots              ? "give --random-dot"
                                                                  : "--animate";
        EXPECT_NE(command.complaint.find(needed), std::string::npos) << command.complaint;
    }
}

TEST(PictureOptionsTable, ThePartsOfAPictureComparedOptionByOption)
{
    PictureSettings a;
    PictureSettings b;
    b.invert = true;
    b.fps = 12;
    // Neither invert nor fps counts towards the tile, though together they change the drawing and
    // the timing.
    EXPECT_TRUE(same_options(Affects::tile, a, b));
    EXPECT_FALSE(same_options(Affects::drawing, a, b));
    EXPECT_FALSE(same_options(Affects::timing, a, b));
    b.dpi = 92;
    // The tile compared equal before dpi was set, so dpi alone makes the difference.
    EXPECT_FALSE(same_options(Affects::tile, a, b));
    // All three changes are still in b, so none of them counts towards the depth map, not even
    // invert.
    EXPECT_TRUE(same_options(Affects::depth_map, a, b));
}

} // namespace

/*
 * Turns the program's arguments into a CommandLine and holds the help text. Parser walks the
 * arguments once: operands are collected, options are looked up in known_options, and take stores
 * their values in the result. Only when that pass ends without a complaint, and neither help nor
 * version was asked for, does check_operands decide which form was meant (single picture, batch,
 * random dots or animation) and test the combination. Problems are not thrown: they come back as
 * the action wrong_usage, with a text ready to print.
 */
#include "tools/command_line.h"

#include "picture/animation.h"
#include "picture/formats.h"
#include "picture/webp_writer.h"
#include "stereo/symmetric.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace kovrel::convert {
namespace {

// The upper limit of -j, quoted in its complaint as well.
constexpr int most_jobs = 1024;

// The formats single pictures and batches are written in. A name that ends
// as another picture format's would mislead under a BMP, so it takes --format.
constexpr std::string_view written_formats[]{"BMP", "PNG"};

std::optional<std::string_view> foreign_format(std::string_view name)
{
    // A name that points to no known format gives none, just as a BMP or PNG name does, so the
    // caller sees a value only for a name that would mislead.
    const picture::PictureFormat* format = picture::format_named_by(name);
    if (format == nullptr || std::ranges::find(written_formats, format->name) != std::end(written_formats))
        return std::nullopt;
    return format->name;
}

// The text in lines of at most `width` characters, broken at spaces.
std::string wrapped(std::string_view text, std::size_t width = 80)
{
    std::string lines;
    std::size_t line_length = 0;
    while (!text.empty()) {
        // With width 10, "one two three" puts "one" (3) and "two" (3 + 1 + 3 = 7) on one line;
        // "three" would make 13, so it starts the next.
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // The test asks for a line already begun, so a word longer than the width gets a line of
        // its own instead of an empty line before it. Lengths are counted in bytes.
        if (line_length > 0 && line_length + 1 + word.size() > width) {
            lines += '\n';
            line_length = 0;
        } else if (line_length > 0) {
            lines += ' ';
            ++line_length;
        }
        lines += word;
        line_length += word.size();
    }
    return lines + '\n';
}

// The formats read besides BMP and PNG, as the help names them: "a JPEG or a WebP".
std::string other_read_formats()
{
    std::string text;
    std::vector<std::string_view> names;
    for (const picture::PictureFormat& format : picture::picture_formats()) {
        if (format.is_read() && std::ranges::find(written_formats, format.name) == std::end(written_formats))
            names.push_back(format.name);
    }
    // The separator depends on the place: nothing before the first name, " or " before the last, a
    // comma between. Three names read "a X, a Y or a Z".
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + "a " + std::string(names[i]);
    return text;
}

// How an option gets its value. The kind decides whether the parser may use up the next argument:
// with `optional` it may not, so in "--fit stretch" the second word is an operand.
enum class Value {
    none,
    needed,    // attached, after "=" or as the next argument
    optional,  // after "=" only
};

struct KnownOption {
    char short_name;  // 0: long only
    std::string_view long_name;
    Value value;
};

// The options the parser accepts. take tells them apart by long_name, so a new row also needs a
// branch there; without one the option is accepted and does nothing. Long names must be given in
// full.
constexpr KnownOption known_options[]{
    {'h', "help", Value::none},     {0, "version", Value::none},  {'q', "quiet", Value::none},
    {'j', "jobs", Value::needed},   {'p', "pattern", Value::needed}, {'o', "output", Value::needed},
    {0, "format", Value::needed},   {0, "fit", Value::optional},  {0, "size", Value::needed},
    {0, "smooth", Value::none},     {0, "invert", Value::none},   {0, "random-dot", Value::optional},
    {0, "animate", Value::needed},  {0, "fps", Value::needed},    {0, "loop", Value::needed},
    {0, "symmetric", Value::none},  {0, "oversample", Value::needed}, {0, "dpi", Value::needed},
    {0, "dots", Value::none},       {0, "scale-pattern", Value::none},
};

// The value as a whole number from low to high, or none.
std::optional<int> whole_number(std::string_view value, int low, int high)
{
    int number = 0;
    // from_chars skips no spaces, takes no plus sign and stops at the first character that is no
    // digit. "4x" therefore leaves `end` short of the value's end and is refused; an empty or
    // overflowing value sets `error`.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{} || end != value.data() + value.size() || number < low || number > high)
        return std::nullopt;
    return number;
}

// Parses one argument list and is then spent: result_, help_ and version_ gather state that parse
// does not reset. The option methods return nothing and report trouble by filling
// result_.complaint, which parse checks before it reads another argument.
class Parser {
public:
    explicit Parser(std::span<const char* const> arguments) : arguments_(arguments) {}

    CommandLine parse()
    {
        bool options_ended = false;
        // The loop header has no increment because an option may use up a second argument. For
        // "-j", "4", "a" the index goes to 1, short_options takes "4" and moves it to 2, and "a"
        // becomes the operand. The first complaint ends the loop.
        for (next_ = 0; next_ < arguments_.size() && result_.complaint.empty();) {
            const std::string_view argument = arguments_[next_++];
            // An empty argument also lands here, as it does not start with a dash; the operand
            // checks turn it down later.
            if (options_ended || argument == "-" || !argument.starts_with('-')) {
                result_.options.operands.emplace_back(argument);
            } else if (argument == "--") {
                options_ended = true;
            } else if (argument.starts_with("--")) {
                long_option(argument.substr(2));
            } else {
                short_options(argument.substr(1));
            }
        }
        // An option error outranks help and version, so "--help --bogus" is wrong usage.
        if (!result_.complaint.empty())
            return wrong(result_.complaint);
        // Help and version skip the operand checks, so they work without any operand. Help wins
        // when both are given.
        if (help_)
            result_.action = CommandLine::Action::help;
        else if (version_)
            result_.action = CommandLine::Action::version;
        else
            check_operands();
        return result_;
    }

private:
    void long_option(std::string_view text)
    {
        // Without "=" `equals` is npos, and substr then gives the whole text as the name. The
        // split is at the first "=", so "--animate=a=b.gif" keeps "a=b.gif" as its value.
        const auto equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        for (const auto& option : known_options) {
            if (option.long_name != name)
                continue;
            if (option.value == Value::none && equals != std::string_view::npos)
                return complain("option '--" + std::string(name) + "' takes no value");
            // Options without a value and those that may leave it out both pass here. "--fit"
            // hands over none, while "--fit=" hands over an empty value, which take refuses.
            if (option.value != Value::needed)
                return take(option, equals == std::string_view::npos ? std::optional<std::string_view>()
                                                                     : text.substr(equals + 1));
            if (equals != std::string_view::npos)
                return take(option, text.substr(equals + 1));
            if (next_ >= arguments_.size())
                return complain("option '--" + std::string(name) + "' needs a value");
            // The next argument is taken as it stands, even when it starts with a dash. That lets
            // "--pattern -" name standard input, and it also means "--pattern --quiet" makes
            // "--quiet" the pattern.
            return take(option, arguments_[next_++]);
        }
        complain("unknown option '--" + std::string(name) + "'");
    }

    // Reads bundled letters from left to right until one needs a value. In "-qj4", q is stored and
    // the loop goes on; j then takes the remaining "4" and ends the word.
    void short_options(std::string_view letters)
    {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const KnownOption* found = nullptr;
            for (const auto& option : known_options) {
                if (option.short_name != 0 && option.short_name == letters[i])
                    found = &option;
            }
            if (found == nullptr)
                return complain("unknown option '-" + std::string(1, letters[i]) + "'");
            // The options with a short letter either take no value or need one, so passing none
            // loses nothing.
            if (found->value != Value::needed) {
                take(*found, std::nullopt);
                continue;
            }
            // The rest of the word is the value, whatever it looks like: "-jq" gives -j the value
            // "q", and "-j=4" gives it "=4", both refused as numbers.
            if (i + 1 < letters.size())
                return take(*found, letters.substr(i + 1));
            if (next_ >= arguments_.size())
                return complain("option '-" + std::string(1, letters[i]) + "' needs a value");
            return take(*found, arguments_[next_++]);
        }
    }

    // `given` is the option's value; none when it takes none or was left out.
    void take(const KnownOption& option, std::optional<std::string_view> given)
    {
        Options& options = result_.options;
        // A value left out reads as empty from here on; where the difference matters, the branches
        // ask `given`.
        const std::string_view value = given.value_or(std::string_view());
        const std::string_view name = option.long_name;
        if (name == "help") {
            help_ = true;
        } else if (name == "version") {
            version_ = true;
        } else if (name == "quiet") {
            options.quiet = true;
        } else if (name == "jobs") {
            options.jobs = whole_number(value, 1, most_jobs);
            if (!options.jobs)
                return complain("-j needs a whole number from 1 to " + std::to_string(most_jobs) + ", not '"
                                + std::string(value) + "'");
        } else if (name == "animate") {
            options.animation = std::string(value);
        } else if (name == "fps") {
            // The result stays an optional, so check_operands can tell an --fps that was given
            // from the default, which is not filled in here.
            options.fps = whole_number(value, picture::min_fps, picture::max_fps);
            if (!options.fps)
                return complain("--fps needs a whole number of frames a second from " + std::to_string(picture::min_fps)
                                + " to " + std::to_string(picture::max_fps) + ", not '" + std::string(value) + "'");
        } else if (name == "loop") {
            options.loop_count = whole_number(value, 0, picture::max_loop_count);
            if (!options.loop_count)
                return complain("--loop needs a whole number from 0 (for ever) to "
                                + std::to_string(picture::max_loop_count) + ", not '" + std::string(value) + "'");
        } else if (name == "pattern") {
            options.pattern = std::string(value);
        } else if (name == "output") {
            options.folder = std::string(value);
        } else if (name == "format") {
            // The names are matched in lower case only. gif and webp are accepted at this point,
            // because --animate may still follow; check_operands refuses them without it.
            if (value == "bmp")
                options.format = Format::bmp;
            else if (value == "png")
                options.format = Format::png;
            else if (value == "gif")
                options.format = Format::gif;
            else if (value == "webp")
                options.format = Format::webp;
            else
                return complain("unknown format '" + std::string(value) + "' (bmp, png, gif or webp)");
        } else if (name == "fit") {
            // A bare --fit has no `given` and passes; a value other than "stretch" is refused.
            if (given && value != "stretch")
                return complain("unknown fit '" + std::string(value) + "' (--fit keeps the aspect, --fit=stretch fills the output)");
            options.fit = true;
            // Stretching sticks once asked for: "--fit=stretch --fit" still stretches.
            options.stretch = options.stretch || given.has_value();
        } else if (name == "size") {
            std::string problem;
            // parse_output_size supplies the reason in `problem`, and the option's name is put
            // before it.
            const auto size = stereo::parse_output_size(value, problem);
            if (!size)
                return complain("--size: " + problem);
            options.size = size;
            // A size implies --fit, and so does --symmetric below; the order of these options does
            // not matter, since nothing here turns fit off.
            options.fit = true;
        } else if (name == "smooth") {
            options.smooth = true;
        } else if (name == "invert") {
            options.invert = true;
        } else if (name == "symmetric") {
            options.symmetric = true;
            options.fit = true;
        } else if (name == "oversample") {
            options.oversample = whole_number(value, stereo::min_oversample, stereo::max_oversample);
            if (!options.oversample)
                return complain("--oversample needs a whole number of virtual pixels an output pixel from "
                                + std::to_string(stereo::min_oversample) + " to " + std::to_string(stereo::max_oversample)
                                + ", not '" + std::string(value) + "'");
        } else if (name == "dpi") {
            options.dpi = whole_number(value, stereo::min_dpi, stereo::max_dpi);
            if (!options.dpi)
                return complain("--dpi needs a whole number of pixels an inch from " + std::to_string(stereo::min_dpi)
                                + " to " + std::to_string(stereo::max_dpi) + ", not '" + std::string(value) + "'");
        } else if (name == "dots") {
            options.dots = true;
        } else if (name == "scale-pattern") {
            options.scale_pattern = true;
        } else if (name == "random-dot") {
            // The seed when --random-dot comes without a value. With one, the whole text must be
            // an unsigned number: from_chars takes no minus sign for this type, and
            // 18446744073709551616, one past the largest, is an overflow.
            std::uint64_t seed = 1;
            if (given) {
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
                if (value.empty() || error != std::errc{} || end != value.data() + value.size())
                    return complain("--random-dot needs a seed from 0 to 18446744073709551615, not '" + std::string(value) + "'");
            }
            options.random_dot_seed = seed;
        }
    }

    // Finds the form the options ask for and tests it. Conflicts that hold for several forms come
    // first, then animation, random-dot batch, random-dot single picture, batch and single
    // picture. Each form returns when done, so a later branch may rely on the earlier ones not
    // applying.
    void check_operands()
    {
        const Options& options = result_.options;
        const auto& operands = options.operands;
        if (options.random_dot_seed && options.pattern)
            return wrong_usage("--random-dot takes the pattern's place: give no pattern (-p) with it");
        if ((options.oversample || options.dpi) && !options.symmetric)
            return wrong_usage(std::string(options.oversample ? "--oversample" : "--dpi")
                               + " belongs to the symmetric rendering: give --symmetric with it");
        // Animation must be settled before the next two tests, which refuse --fps, --loop, gif and
        // webp to the other forms.
        if (options.animate())
            return check_animation();
        // These are optionals, so "--loop 0" counts as given although its number is zero.
        if (options.fps || options.loop_count)
            return wrong_usage("--fps and --loop belong to an animation (--animate OUTPUT)");
        if (options.format == Format::gif || options.format == Format::webp)
            return wrong_usage("GIF and WebP are written as animations only (--animate OUTPUT)");
        // A random-dot batch has no pattern, so it must leave before the general batch branch,
        // which would demand -p.
        if (options.folder && options.random_dot_seed) {
            if (options.folder->empty() || std::ranges::any_of(operands, &std::string::empty))
                return wrong_usage("an empty name");
            if (operands.empty())
                return wrong_usage("a batch needs at least one depth map");
            if (std::ranges::find(operands, std::string("-")) != operands.end())
                return wrong_usage("standard input (-) cannot be a depth map in a batch");
            return;
        }
        if (options.random_dot_seed) {
            // Three operands suggest that a pattern was named as well, so this case gets its own
            // message; other wrong counts get the bare usage.
            if (operands.size() == 3)
                return wrong_usage("--random-dot takes the pattern's place: give DEPTHMAP OUTPUT, no PATTERN");
            if (operands.size() != 2 || operands[0].empty() || operands[1].empty())
                return wrong_usage({});
            return check_output_name();
        }
        // Either of -p and -o is enough to mean a batch. A command with one of them is then told
        // which other one it lacks, instead of being measured against the three-operand form.
        if (options.pattern || options.folder) {
            for (const auto& operand : operands) {
                if (operand.empty())
                    return wrong_usage("an empty name");
            }
            if (!options.pattern)
                return wrong_usage("a batch needs a pattern (-p PATTERN)");
            if (!options.folder)
                return wrong_usage("a batch needs an output folder (-o FOLDER)");
            if (options.pattern->empty() || options.folder->empty())
                return wrong_usage("an empty name");
            if (operands.empty())
                return wrong_usage("a batch needs at least one depth map");
            // A batch names its outputs after the depth maps, and "-" is no file's name.
            for (const auto& operand : operands) {
                if (operand == "-")
                    return wrong_usage("standard input (-) cannot be a depth map in a batch");
            }
            return;
        }
        // "-" is allowed in all three places; the next test refuses just the pair that would read
        // standard input twice.
        if (operands.size() != 3 || operands[0].empty() || operands[1].empty() || operands[2].empty())
            return wrong_usage({});
        if (operands[0] == "-" && operands[1] == "-")
            return wrong_usage("standard input (-) cannot be both the depth map and the pattern");
        check_output_name();
    }

    // Refuses an output name that promises a format this form does not write. A given --format
    // settles the matter whatever the name ends in. Callers must have checked the operand count
    // first, because output() takes the last operand.
    void check_output_name()
    {
        const Options& options = result_.options;
        const std::string& output = options.output();
        if (const auto format = foreign_format(output); format && !options.format)
            return wrong_usage("'" + output + "' names a " + std::string(*format) + " file"
                               + ", and only BMP and PNG are written: name it .bmp or .png, or give --format");
    }

    // Tests the animation form, where all operands are depth maps and the output comes from
    // --animate. check_operands calls it after refusing a pattern together with random dots, so at
    // most one of the two is set here.
    void check_animation()
    {
        const Options& options = result_.options;
        const std::string& output = *options.animation;
        if (options.folder)
            return wrong_usage("--animate writes one file, and takes no output folder (-o)");
        if (!options.pattern && !options.random_dot_seed)
            return wrong_usage("an animation needs a pattern (-p PATTERN) or --random-dot");
        if (output.empty() || (options.pattern && options.pattern->empty()))
            return wrong_usage("an empty name");
        if (options.operands.empty())
            return wrong_usage("--animate needs at least one depth map");
        // Only the depth maps are barred from being "-"; the pattern of an animation may still
        // come from standard input.
        for (const auto& operand : options.operands) {
            if (operand.empty())
                return wrong_usage("an empty name");
            if (operand == "-")
                return wrong_usage("standard input (-) cannot be a depth map of an animation");
        }
        // This must come before animation_format, which goes by a chosen format first and would
        // not look at the name.
        if (options.format == Format::bmp || options.format == Format::png)
            return wrong_usage("an animation is written as GIF or WebP (--format gif|webp), not as BMP or PNG");
        // No format means that none was chosen and the name's ending gives none. "-" has no
        // ending, so it gets a message of its own.
        if (!animation_format(output, options.format)) {
            if (output == "-")
                return wrong_usage("an animation to standard output (-) needs --format gif|webp");
            return wrong_usage("'" + output + "' is no .gif or .webp name: rename it or give --format gif|webp");
        }
        // WebP stores its sides in 14 bits.
        const stereo::OutputSize size = options.size.value_or(stereo::OutputSize{});
        // The limit depends on the format finally settled on, so a .webp name is held to it
        // without --format too. A GIF is not tested here.
        if (animation_format(output, options.format) == Format::webp
            && (size.width > picture::webp_max_side || size.height > picture::webp_max_side))
            return wrong_usage("a WebP is at most " + std::to_string(picture::webp_max_side) + " pixels a side, not "
                               + std::to_string(size.width) + "x" + std::to_string(size.height) + ": make a GIF");
    }

    // Whether --animate is among the options, read so far or not.
    bool animation_asked() const
    {
        // An option error stops the parse before later options are stored. For "--bogus --animate
        // out.gif" result_ knows nothing of the animation, and this look through the raw arguments
        // still finds it. Past "--" there are only operands, so the search ends there.
        for (const std::string_view argument : arguments_) {
            if (argument == "--")
                return false;
            if (argument == "--animate" || argument.starts_with("--animate="))
                return true;
        }
        return false;
    }

    // The usage of the form the options belong to.
    const char* usage() const
    {
        const Options& options = result_.options;
        // The order matters: an animation may also have a pattern or random dots, and random dots
        // may have a folder, so the more telling option is asked first. After an option error,
        // just the options stored before it count, apart from --animate.
        if (options.animate() || animation_asked())
            return animate_usage;
        if (options.random_dot_seed)
            return random_dot_usage;
        return options.pattern || options.folder ? batch_usage : single_usage;
    }

    // Only records the text. The calling method must return at once, which is why the calls are
    // written as "return complain(...)".
    void complain(std::string text) { result_.complaint = std::move(text); }

    // An option error: named, then the usage of the form the options belong to.
    CommandLine wrong(const std::string& complaint)
    {
        // Starts from a fresh result, so options read before the error do not reach the caller.
        // usage() still needs them and reads them from result_.
        CommandLine result;
        result.action = CommandLine::Action::wrong_usage;
        result.complaint = "kovrel-convert: " + complaint + "\n" + usage();
        return result;
    }

    // The counterpart of wrong for the checks after parsing: it changes result_ itself, so the
    // options stay in it. An empty complaint leaves the usage alone as the text.
    void wrong_usage(const std::string& complaint)
    {
        result_.action = CommandLine::Action::wrong_usage;
        result_.complaint = (complaint.empty() ? "" : "kovrel-convert: " + complaint + "\n") + usage();
    }

    std::span<const char* const> arguments_;
    // The index of the next unread argument. long_option and short_options move it on when they
    // take a separate value.
    std::size_t next_ = 0;
    CommandLine result_;
    // help_ and version_ are kept apart from the action until all arguments are read, so that a
    // later bad option can still be reported.
    bool help_ = false;
    bool version_ = false;
};

} // namespace

CommandLine parse_command_line(std::span<const char* const> arguments)
{
    // The parser lives for this one call; names and operands are copied into strings, so they do
    // not depend on the argument array.
    return Parser(arguments).parse();
}

std::string help_text()
{
    // The usage lines are indented by seven spaces to stand under the text after "usage: ". The
    // paragraphs with format names go through wrapped, since their length follows the format
    // tables; the rest is broken by hand. The ranges and defaults are typed out here, while the
    // parser's complaints take their limits from the constants, so a changed constant needs a
    // change in this text too.
    return std::string(single_usage) + "       kovrel-convert [OPTION]... -p PATTERN -o FOLDER DEPTHMAP...\n"
        "       kovrel-convert --random-dot[=SEED] [OPTION]... DEPTHMAP OUTPUT\n"
        "       kovrel-convert --random-dot[=SEED] [OPTION]... -o FOLDER DEPTHMAP...\n"
        "       kovrel-convert [OPTION]... --animate OUTPUT (-p PATTERN | --random-dot[=SEED])\n"
        "                      DEPTHMAP...\n"
        + wrapped("Turns DEPTHMAP (a 640x480 depth map: an 8-bit gray BMP, a gray PNG of 8 or 16 bits, or "
                  + other_read_formats() + "; with --fit or --size a picture of any size) into a stereogram of the "
                  "PATTERN's top-left 60x40 pixels and writes it to OUTPUT: a PNG when OUTPUT ends in .png, a BMP "
                  "otherwise (a name ending in " + picture::extensions_except(written_formats) + " needs --format).")
        + wrapped("Pictures are read as " + picture::read_format_names() + ", whatever their names.")
        + "A batch writes one picture into FOLDER for each DEPTHMAP, named after it:\n"
        "a BMP unless --format png is given.\n"
        "An animation writes one animated picture to OUTPUT, a frame for each DEPTHMAP\n"
        "in order: a GIF when OUTPUT ends in .gif, a lossless WebP for .webp. A GIF\n"
        "holds 256 colours: a pattern with more is reduced once, without dithering.\n"
        "\"-\" reads the depth map or the pattern from standard input, and as OUTPUT\n"
        "writes standard output (a BMP unless --format says otherwise), not a terminal.\n"
        "\n"
        "  -p, --pattern PATTERN  the pattern of a batch or an animation\n"
        "  -o, --output FOLDER    a batch's output folder, made when missing\n"
        "  -j, --jobs N           convert N pictures at a time, or draw a single\n"
        "                         picture's rows on N threads (default: one a core)\n"
        "      --format FORMAT    the output format, whatever the names: bmp or png,\n"
        "                         or for an animation gif or webp\n"
        "      --animate OUTPUT   make one animated picture of the depth maps\n"
        "      --fps N            an animation's frames a second, 1 to 100 (default 25;\n"
        "                         a GIF's delay is rounded to hundredths of a second)\n"
        "      --loop N           play an animation N times, 0 for ever (the default)\n"
        "  -q, --quiet            print errors only: no progress, summary or warnings\n"
        "  -h, --help             print this help and exit\n"
        "      --version          print the version and exit\n"
        "  --                     end of the options\n"
        "\n"
        "Depth maps and sizes:\n"
        "      --fit              read the depth map as a picture of any size and colour\n"
        "                         (its luma, 16-bit samples kept whole), scaled to\n"
        "                         the output with its aspect kept, centred, and margins\n"
        "                         at level 0, the far plane\n"
        "      --fit=stretch      the same, stretched over the whole output\n"
        "      --size WxH         make a W x H stereogram (implies --fit): W from 320 to\n"
        "                         16384, H from 1 to 16384, W x H at most 2^26 pixels;\n"
        "                         a pattern smaller than the tile is enlarged to match\n"
        "      --smooth           separations from each level's full value, not in 16\n"
        "                         steps: slopes without terraces\n"
        "      --invert           turn the levels over (255 - level), for maps where\n"
        "                         near is dark; also how to make a stereogram for\n"
        "                         cross-eyed viewing\n"
        "      --random-dot[=SEED]  black and white random dots in the pattern's place,\n"
        "                         the same for the same SEED (default 1)\n"
        "\n"
        "For the eyes:\n"
        "      --symmetric        the symmetric rendering (implies --fit): sub-pixel\n"
        "                         separations, no pattern copied across occlusions,\n"
        "                         no band repeating at the tile's width, the scene\n"
        "                         where the map has it\n"
        "      --oversample Q     with --symmetric, Q virtual pixels to an output\n"
        "                         pixel, 1 to 8 (default 4)\n"
        "      --dpi D            with --symmetric, separations for a picture seen at\n"
        "                         D pixels an inch, 50 to 1200: the far plane 31.75 mm\n"
        "                         apart. A screen's D is its pixels across over its\n"
        "                         width in inches (a 24-inch 1920x1080 screen: 92); a\n"
        "                         print's, the picture's pixels across over the\n"
        "                         print's width in inches (300 for 3000 over 10)\n"
        "      --dots             two convergence dots above the middle, one far\n"
        "                         plane's separation apart, to help the eyes fuse it\n"
        "      --scale-pattern    scale the whole pattern to the tile (averaged when\n"
        "                         shrinking, bilinear when growing), for seamless\n"
        "                         textures; otherwise a larger pattern gives its\n"
        "                         top-left block, with a warning\n"
        "\n"
        "Exit status: 0 when every picture was written, 1 when any failed, 2 for\n"
        "wrong usage.\n";
}

} // namespace kovrel::convert

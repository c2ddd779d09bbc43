/*
 * Turns the program's arguments into a CommandLine: options and operands to run with, a request
 * for help or the version, or a complaint with the usage text that fits. Reading comes first, one
 * argument at a time, and ends at the first error. The combinations are checked only after that,
 * because which operands are right depends on options that may follow them. Those checks branch by
 * the kind of run: text or a model, an animation, a batch, or a single picture. The help text is
 * built here too, with its lists of picture formats taken from the format tables.
 */
#include "tools/command_line.h"

#include "convert/options.h"
#include "convert/scene_depth.h"

#include "picture/animation.h"
#include "picture/formats.h"
#include "video/video.h"
#include "picture/webp_writer.h"
#include "stereo/sized_conversion.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace kovrel::convert {
namespace {

// Used by the check of -j and by its message alike, so that the limit told is the limit kept.
constexpr int most_jobs = 1024;

// A field of every video format, as a message lists them: "mkv, mp4 or webm".
std::string video_formats_listed(std::string_view video::VideoFormat::*field, std::string_view between = ", ",
                                 std::string_view last = " or ")
{
    std::string text;
    const auto formats = video::video_formats();
    // The first entry is tested for before the last, so a list of one gets no separator; of three,
    // the second follows `between` and the third follows `last`.
    for (std::size_t i = 0; i < formats.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == formats.size() ? last : between) + std::string(formats[i].*field);
    return text;
}

std::string video_format_names()
{
    return video_formats_listed(&video::VideoFormat::name);
}

std::string video_endings()
{
    return video_formats_listed(&video::VideoFormat::extension);
}

// The animations' --format values, as a usage error gives them: "gif|webp|mkv|mp4|webm".
std::string animation_format_choice()
{
    return "gif|webp|" + video_formats_listed(&video::VideoFormat::name, "|", "|");
}

// The formats read besides BMP and PNG, as the help names them: "a JPEG or a WebP".
std::string other_read_formats()
{
    std::string text;
    std::vector<std::string_view> names;
    const std::vector<std::string_view> written_formats = picture_format_names_written();
    for (const picture::PictureFormat& format : picture::picture_formats()) {
        // Formats that are also written are passed over: the help text names those itself, just
        // before this list.
        if (format.is_read() && std::ranges::find(written_formats, format.name) == std::end(written_formats))
            names.push_back(format.name);
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + "a " + std::string(names[i]);
    return text;
}

// The options of the run; the picture options are the table's.
struct KnownOption {
    char short_name;  // 0: long only
    std::string_view long_name;
    ValueTaken value;
};

// Searched by long_option() and short_options() alike. A new entry also needs a branch in take(),
// which goes by the long name: without one the option would be accepted and then do nothing.
constexpr KnownOption known_options[]{
    {'h', "help", ValueTaken::none},    {0, "version", ValueTaken::none},   {'q', "quiet", ValueTaken::none},
    {'j', "jobs", ValueTaken::needed},  {'p', "pattern", ValueTaken::needed}, {'o', "output", ValueTaken::needed},
    {0, "format", ValueTaken::needed},  {0, "animate", ValueTaken::needed}, {0, "save-depth", ValueTaken::needed},
};

// The value as a whole number from low to high, or none.
std::optional<int> whole_number(std::string_view value, int low, int high)
{
    int number = 0;
    // from_chars() takes no leading space or plus sign and reports a number too large for an int
    // as an error. It stops at the first character that does not belong, so the end is compared
    // too: "4x" reads as 4 but leaves "x" over and is refused, as is an empty value.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{} || end != value.data() + value.size() || number < low || number > high)
        return std::nullopt;
    return number;
}

// One pass over one set of arguments. The option handlers return nothing: they write into
// result_.options, or store a complaint, which stops the loop in parse(). The check_ methods run
// after the loop and rely on every option having been read.
class Parser {
public:
    explicit Parser(std::span<const char* const> arguments) : arguments_(arguments) {}

    CommandLine parse()
    {
        bool options_ended = false;
        // next_ moves on before the argument is looked at, and the handlers move it further when
        // an option takes the following argument as its value; hence no step in the loop head.
        for (next_ = 0; next_ < arguments_.size() && result_.complaint.empty();) {
            const std::string_view argument = arguments_[next_++];
            // A lone "-" stands for standard input or output and is an operand. So is an empty
            // argument, which the checks of the operands refuse later. After "--" even "-x" is an
            // operand.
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
        if (!result_.complaint.empty())
            return wrong(result_.complaint);
        // Help wins over the version, and both skip the check of the operands, so "--help" alone
        // is not refused for naming no files. An option error anywhere in the arguments has
        // already won over both.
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
        // The index goes in at the option itself, one before next_, and comes back as the place to
        // read on from. A result without a value means the option is none of the picture options;
        // an empty text means it was taken without a problem.
        std::size_t at = next_ - 1;
        if (auto problem = take_picture_argument(arguments_, at, result_.options)) {
            next_ = at;
            if (!problem->empty())
                complain(std::move(*problem));
            return;
        }
        // "jobs=4" splits into "jobs" and "4". Without an equals sign substr() up to npos gives
        // the whole text as the name. The split is at the first sign, so a value may hold others.
        const auto equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const auto found = std::ranges::find(known_options, name, &KnownOption::long_name);
        if (found == std::end(known_options))
            return complain("unknown option '--" + std::string(name) + "'");
        if (found->value == ValueTaken::none && equals != std::string_view::npos)
            return complain("option '--" + std::string(name) + "' takes no value");
        // A value after the equals sign counts as given even when empty: "--output=" sets an empty
        // folder name, which the checks refuse later.
        if (equals != std::string_view::npos)
            return take(*found, text.substr(equals + 1));
        if (found->value != ValueTaken::needed)
            return take(*found, std::nullopt);
        if (next_ >= arguments_.size())
            return complain("option '--" + std::string(name) + "' needs a value");
        // The next argument is the value whatever it looks like: "--output --quiet" names a folder
        // "--quiet" and does not silence the run.
        take(*found, arguments_[next_++]);
    }

    void short_options(std::string_view letters)
    {
        // Letters may be run together: in "-qj4" the q is taken and the loop goes on, then j takes
        // "4" and ends it. An option with a value is the last of its group, since the rest of the
        // letters belong to it.
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const KnownOption* found = nullptr;
            for (const auto& option : known_options) {
                if (option.short_name != 0 && option.short_name == letters[i])
                    found = &option;
            }
            if (found == nullptr)
                return complain("unknown option '-" + std::string(1, letters[i]) + "'");
            if (found->value != ValueTaken::needed) {
                take(*found, std::nullopt);
                continue;
            }
            // No equals sign is dropped here, unlike in the long form: "-j=4" passes on "=4",
            // which is no whole number and is refused.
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
        // A repeated option overwrites the earlier value, so "-j 2 -j 4" runs with 4. Values are
        // copied into the options or parsed on the spot.
        Options& options = result_.options;
        const std::string_view value = given.value_or(std::string_view());
        const std::string_view name = option.long_name;
        if (name == "help") {
            help_ = true;
        } else if (name == "version") {
            version_ = true;
        } else if (name == "quiet") {
            options.quiet = true;
        } else if (name == "jobs") {
            // A refused number leaves jobs without a value, which is what the next line tests; the
            // complaint then ends the reading, so an unset count from a bad value does not reach a
            // run.
            options.jobs = whole_number(value, 1, most_jobs);
            if (!options.jobs)
                return complain("-j needs a whole number from 1 to " + std::to_string(most_jobs) + ", not '"
                                + std::string(value) + "'");
        } else if (name == "animate") {
            options.animation = std::string(value);
        } else if (name == "save-depth") {
            // A depth map is then read as a picture, so that its depth is
            // the one drawn at the output's size.
            options.save_depth = std::string(value);
            options.fit = true;
        } else if (name == "pattern") {
            options.pattern = std::string(value);
        } else if (name == "output") {
            options.folder = std::string(value);
        } else if (name == "format") {
            // The picture formats are compared by name here, the videos looked up in the video
            // library's table. WebM is what remains after MKV and MP4, so a further container in
            // that table would be taken for WebM until it has a case of its own.
            if (value == "bmp")
                options.format = Format::bmp;
            else if (value == "png")
                options.format = Format::png;
            else if (value == "gif")
                options.format = Format::gif;
            else if (value == "webp")
                options.format = Format::webp;
            else if (const video::VideoFormat* video = video::video_format_called(value))
                options.format = video->container == video::Container::mkv ? Format::mkv
                    : video->container == video::Container::mp4            ? Format::mp4
                                                                           : Format::webm;
            else
                return complain("unknown format '" + std::string(value) + "' (bmp, png, gif, webp, "
                                + video_format_names() + ")");
        }
    }

    // The order matters: conflicts that hold for every kind of run come first, then sources, then
    // animations, and what is left is a batch or a single picture. Each check returns at its first
    // complaint, so a later one may count on all earlier ones having passed.
    void check_operands()
    {
        const Options& options = result_.options;
        const auto& operands = options.operands;
        if (options.random_dot_seed && options.pattern)
            return wrong_usage("--random-dot takes the pattern's place: give no pattern (-p) with it");
        // An animation's own options are checked with its operands.
        if (std::string problem = picture_options_problem(options, true); !problem.empty())
            return wrong_usage(problem);
        // A dpi whose strip and separations do not fit the width, refused
        // before anything is read; the symmetric rendering has no strip.
        if (options.dpi && !options.symmetric) {
            try {
                // The geometry itself is thrown away; what counts is whether it can be made. The
                // exception's text becomes the complaint.
                stereo::geometry_for(options.size.value_or(stereo::OutputSize{}), options.smooth, options.dpi);
            } catch (const std::invalid_argument& refused) {
                return wrong_usage(refused.what());
            }
        }
        if (options.steady && !options.animate())
            return wrong_usage("--steady keeps an animation's colours: give --animate OUTPUT with it");
        // Sources go before animations because a model's turntable is both: check_source() looks
        // at what is special to it and then hands over to check_animation().
        if (options.source())
            return check_source();
        if (options.animate())
            return check_animation();
        // Only runs without --animate get this far, so the options are checked again, with false
        // where the first call passed true.
        if (std::string problem = picture_options_problem(options, false); !problem.empty())
            return wrong_usage(problem);
        if (options.format && *options.format != Format::bmp && *options.format != Format::png)
            return wrong_usage("GIF, WebP and videos are written as animations only (--animate OUTPUT)");
        if (options.folder && options.save_depth)
            return wrong_usage("--save-depth names one file: a batch's pictures have a depth each");
        // A batch of random dots has no pattern to ask for, so it is settled here; the batch check
        // further down would refuse it for lacking one.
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
            // Three operands are what the form with a pattern takes, so this count gets a message
            // saying which one to drop; other wrong counts get the bare usage.
            if (operands.size() == 3)
                return wrong_usage("--random-dot takes the pattern's place: give DEPTHMAP OUTPUT, no PATTERN");
            if (operands.size() != 2 || operands[0].empty() || operands[1].empty())
                return wrong_usage({});
            return check_output_name();
        }
        // Either of -p and -o alone marks the run as a batch, and the one that is missing is then
        // named. Without this, "-p PATTERN" by itself would be judged as a single picture.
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
            for (const auto& operand : operands) {
                if (operand == "-")
                    return wrong_usage("standard input (-) cannot be a depth map in a batch");
            }
            return;
        }
        // An empty complaint prints the usage alone, with no line before it.
        if (operands.size() != 3 || operands[0].empty() || operands[1].empty() || operands[2].empty())
            return wrong_usage({});
        // Standard input can be read through only once, so it can stand for one of the two inputs
        // but not both.
        if (operands[0] == "-" && operands[1] == "-")
            return wrong_usage("standard input (-) cannot be both the depth map and the pattern");
        check_output_name();
    }

    // Text or a model in DEPTHMAP's place: one picture, or a model's turntable.
    void check_source()
    {
        Options& options = result_.options;
        if (options.text && options.model)
            return wrong_usage("--text and --model are two sources of depth: give one of them");
        const std::string source = options.text ? "--text" : "--model";
        // Set in the result itself, so that the run draws at this size. It has to happen before
        // check_animation(), which holds the size against WebP's limit.
        if (!options.size)
            options.size = scene_output_size;
        if (options.folder)
            return wrong_usage(source + " makes one picture: a batch (-o FOLDER) takes depth maps");
        // Among sources only a model with a turntable has more than one frame to give, so text, or
        // a model without --turntable, is refused here.
        if (options.animate()) {
            if (!options.model || !options.turntable)
                return wrong_usage("an animation of a source is a model's turntable: give --model FILE --turntable N");
            if (!options.operands.empty())
                return wrong_usage("--model takes the depth maps' place: give no DEPTHMAP");
            return check_animation();
        }
        if (std::string problem = picture_options_problem(options, false); !problem.empty())
            return wrong_usage(problem);
        if (options.format == Format::gif || options.format == Format::webp)
            return wrong_usage("GIF and WebP are written as animations only (--animate OUTPUT)");
        // The operands left once the depth map is gone: OUTPUT alone with random dots, otherwise
        // PATTERN OUTPUT. One more than that is taken for a depth map given by habit of the usual
        // form, and told so.
        const std::size_t wanted = options.random_dot_seed ? 1 : 2;
        if (options.operands.size() == wanted + 1)
            return wrong_usage(source + " takes DEPTHMAP's place: give " + (wanted == 1 ? "OUTPUT" : "PATTERN OUTPUT")
                               + ", no DEPTHMAP");
        if (options.operands.size() != wanted || std::ranges::any_of(options.operands, &std::string::empty)
            || (options.model && options.model->empty()))
            return wrong_usage({});
        check_output_name();
    }

    // Called once the operands have been counted and found not empty. A name that does not tell
    // its format is a problem only while --format is absent, since --format decides whatever the
    // name.
    void check_output_name()
    {
        const Options& options = result_.options;
        const std::string& output = options.output();
        if (const auto problem = picture_name_problem(output); problem && !options.format)
            return wrong_usage(*problem + ", or give --format");
    }

    // Serves depth maps and a model's turntable alike. Both callers test animate() first, so the
    // output name is there to be read.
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
        // A turntable draws its own frames, so only an animation without a model needs depth maps.
        if (options.operands.empty() && !options.model)
            return wrong_usage("--animate needs at least one depth map");
        for (const auto& operand : options.operands) {
            if (operand.empty())
                return wrong_usage("an empty name");
            if (operand == "-")
                return wrong_usage("standard input (-) cannot be a depth map of an animation");
        }
        // An absent --format equals neither of the two and passes; the format then comes from the
        // name's ending.
        if (options.format == Format::bmp || options.format == Format::png)
            return wrong_usage("an animation is written as GIF, WebP or a video (--format " + animation_format_choice()
                               + "), not as BMP or PNG");
        // None when neither --format nor the ending settles it. Standard output has no ending to
        // go by and gets its own message, since renaming would not help there.
        const auto format = animation_format(output, options.format);
        if (!format) {
            if (output == "-")
                return wrong_usage("an animation to standard output (-) needs --format " + animation_format_choice());
            return wrong_usage("'" + output + "' is no .gif, .webp, " + video_endings()
                               + " name: rename it or give --format " + animation_format_choice());
        }
        // Waits until the format is settled, because the limits on speed, loops and quality differ
        // from one format to the next.
        if (const auto problem = timing_problem(*format))
            return wrong_usage(*problem);
        // WebP stores its sides in 14 bits.
        const stereo::OutputSize size = options.size.value_or(stereo::OutputSize{});
        if (animation_format(output, options.format) == Format::webp
            && (size.width > picture::webp_max_side || size.height > picture::webp_max_side))
            return wrong_usage("a WebP is at most " + std::to_string(picture::webp_max_side) + " pixels a side, not "
                               + std::to_string(size.width) + "x" + std::to_string(size.height) + ": make a GIF");
    }

    // What the animation's format makes of --fps, --loop, --crf and
    // --steady; none when it takes them.
    std::optional<std::string> timing_problem(Format format) const
    {
        const Options& options = result_.options;
        // GIF and WebP have no video container, so an empty result separates them from the videos.
        const auto container = video_container(format);
        if (!container) {
            if (options.fps && *options.fps > picture::max_fps)
                return "a GIF or a WebP plays at most " + std::to_string(picture::max_fps)
                    + " frames a second, not " + std::to_string(*options.fps) + ": make a video";
            if (options.crf)
                return std::string("--crf is a lossy video's quality: GIF and WebP are lossless");
            return std::nullopt;
        }
        const video::VideoFormat& video = video::video_format(*container);
        if (options.loop_count)
            return "a video has no loop count: --loop is for GIF and WebP";
        if (options.crf && !video.has_crf)
            return "--crf is a lossy video's quality: " + std::string(video.name) + " (" + std::string(video.codec)
                + ") is always lossless";
        // The highest quality number belongs to the format, so it can be held against the value
        // only here. A value equal to max_crf passes; one above it is refused.
        if (options.crf && *options.crf > video.max_crf)
            return "--crf needs a whole number for the quality from 0 to " + std::to_string(video.max_crf) + " for "
                + std::string(video.name) + " (" + std::string(video.codec) + "), not '" + std::to_string(*options.crf)
                + "'";
        return std::nullopt;
    }

    // Whether --animate is among the options, read so far or not.
    bool animation_asked() const
    {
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
        if (options.source())
            return source_usage;
        if (options.animate() || animation_asked())
            return animate_usage;
        if (options.random_dot_seed)
            return random_dot_usage;
        return options.pattern || options.folder ? batch_usage : single_usage;
    }

    // Keeps the bare text. The loop in parse() stops on it, and wrong() adds the program's name
    // and the usage afterwards.
    void complain(std::string text) { result_.complaint = std::move(text); }

    // An option error: named, then the usage of the form the options belong to.
    CommandLine wrong(const std::string& complaint)
    {
        // A fresh result, so that the options read before the error are not handed on with it.
        CommandLine result;
        result.action = CommandLine::Action::wrong_usage;
        result.complaint = "kovrel-convert: " + complaint + "\n" + usage();
        return result;
    }

    // For the checks after the loop: it finishes the message itself, as parse() no longer passes
    // it through wrong(). The callers return at once, so a later check does not overwrite the
    // first complaint.
    void wrong_usage(const std::string& complaint)
    {
        result_.action = CommandLine::Action::wrong_usage;
        result_.complaint = (complaint.empty() ? "" : "kovrel-convert: " + complaint + "\n") + usage();
    }

    // A view of the caller's array, which has to outlive the parser.
    std::span<const char* const> arguments_;
    // The argument to read next, already past the one being handled.
    std::size_t next_ = 0;
    // Its complaint doubles as the stop signal of the loop: not empty means that reading is over.
    CommandLine result_;
    // Noted and not acted on at once, so that a wrong option after --help is still reported.
    bool help_ = false;
    bool version_ = false;
};

} // namespace

// Each call makes a parser of its own, so nothing carries over from one call to the next.
CommandLine parse_command_line(std::span<const char* const> arguments)
{
    return Parser(arguments).parse();
}

std::string help_text()
{
    // Starting from a std::string makes each + join text. Neighbouring literals without a + are
    // one literal to the compiler, so a + is needed only around the calls and named texts; lines
    // inside literals are broken by hand, while wrapped() is given running text.
    return std::string(single_usage) + "       kovrel-convert [OPTION]... -p PATTERN -o FOLDER DEPTHMAP...\n"
        "       kovrel-convert --random-dot[=SEED] [OPTION]... DEPTHMAP OUTPUT\n"
        "       kovrel-convert --random-dot[=SEED] [OPTION]... -o FOLDER DEPTHMAP...\n"
        "       kovrel-convert [OPTION]... --animate OUTPUT (-p PATTERN | --random-dot[=SEED])\n"
        "                      DEPTHMAP...\n"
        + wrapped("Turns DEPTHMAP (a 640x480 depth map: an 8-bit gray BMP, a gray PNG of 8 or 16 bits, or "
                  + other_read_formats() + "; with --fit or --size a picture of any size) into a stereogram of the "
                  "PATTERN's top-left 60x40 pixels and writes it to OUTPUT: a PNG when OUTPUT ends in .png, a BMP "
                  "otherwise (a name ending in " + picture::extensions_except(picture_format_names_written()) + " needs --format).")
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
        "      --save-depth FILE  also write the depth drawn, after --fit and --invert, as\n"
        "                         a gray PNG of the output's size (16-bit for a model\n"
        "                         or a 16-bit map, 8-bit otherwise; implies --fit); an\n"
        "                         animation's other frames follow as FILE with _000002,\n"
        "                         _000003, ... before the extension\n"
        "  -q, --quiet            print errors only: no progress, summary or warnings\n"
        "  -h, --help             print this help and exit\n"
        "      --version          print the version and exit\n"
        "  --                     end of the options\n"
        "\n"
        "Depth maps and sizes:\n"
        + options_help(HelpSection::depth_maps) + "\n"
        + source_usage
        + wrapped("Text or a 3-D model gives the depth in DEPTHMAP's place, at 1280x720 unless --size says "
                  "otherwise; every other option applies.")
        + "Text and models:\n"
        + options_help(HelpSection::sources) + "\n"
        "For the eyes:\n"
        + options_help(HelpSection::eyes) + "\n"
        "Animations:\n"
        + options_help(HelpSection::animations) + "\n"
        "Exit status: 0 when every picture was written, 1 when any failed, 2 for\n"
        "wrong usage.\n";
}

} // namespace kovrel::convert

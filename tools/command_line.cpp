#include "tools/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace kovrel::convert {
namespace {

constexpr int most_jobs = 1024;

// Names of picture formats that are not written: a BMP under such a name
// would mislead, so it takes --format.
struct ForeignExtension {
    std::string_view extension;
    std::string_view format;
};
constexpr ForeignExtension foreign_extensions[]{
    {".jpg", "JPEG"}, {".jpeg", "JPEG"}, {".gif", "GIF"}, {".tif", "TIFF"}, {".tiff", "TIFF"}, {".webp", "WebP"},
};

std::optional<std::string_view> foreign_format(std::string_view name)
{
    std::string end(name.substr(name.size() - std::min<std::size_t>(name.size(), 5)));
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& foreign : foreign_extensions) {
        if (std::string_view(end).ends_with(foreign.extension))
            return foreign.format;
    }
    return std::nullopt;
}

struct KnownOption {
    char short_name;  // 0: long only
    std::string_view long_name;
    bool takes_value;
};

constexpr KnownOption known_options[]{
    {'h', "help", false},   {0, "version", false},   {'q', "quiet", false},  {'j', "jobs", true},
    {'p', "pattern", true}, {'o', "output", true},   {0, "format", true},
};

class Parser {
public:
    explicit Parser(std::span<const char* const> arguments) : arguments_(arguments) {}

    CommandLine parse()
    {
        bool options_ended = false;
        for (next_ = 0; next_ < arguments_.size() && result_.complaint.empty();) {
            const std::string_view argument = arguments_[next_++];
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
        const auto equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        for (const auto& option : known_options) {
            if (option.long_name != name)
                continue;
            if (!option.takes_value && equals != std::string_view::npos)
                return complain("option '--" + std::string(name) + "' takes no value");
            if (!option.takes_value)
                return take(option, {});
            if (equals != std::string_view::npos)
                return take(option, text.substr(equals + 1));
            if (next_ >= arguments_.size())
                return complain("option '--" + std::string(name) + "' needs a value");
            return take(option, arguments_[next_++]);
        }
        complain("unknown option '--" + std::string(name) + "'");
    }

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
            if (!found->takes_value) {
                take(*found, {});
                continue;
            }
            if (i + 1 < letters.size())
                return take(*found, letters.substr(i + 1));
            if (next_ >= arguments_.size())
                return complain("option '-" + std::string(1, letters[i]) + "' needs a value");
            return take(*found, arguments_[next_++]);
        }
    }

    void take(const KnownOption& option, std::string_view value)
    {
        Options& options = result_.options;
        const std::string_view name = option.long_name;
        if (name == "help") {
            help_ = true;
        } else if (name == "version") {
            version_ = true;
        } else if (name == "quiet") {
            options.quiet = true;
        } else if (name == "jobs") {
            int jobs = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
            if (error != std::errc{} || end != value.data() + value.size() || jobs < 1 || jobs > most_jobs)
                return complain("-j needs a whole number from 1 to " + std::to_string(most_jobs) + ", not '"
                                + std::string(value) + "'");
            options.jobs = jobs;
        } else if (name == "pattern") {
            options.pattern = std::string(value);
        } else if (name == "output") {
            options.folder = std::string(value);
        } else if (name == "format") {
            if (value == "bmp")
                options.format = Format::bmp;
            else if (value == "png")
                options.format = Format::png;
            else
                return complain("unknown format '" + std::string(value) + "' (bmp or png)");
        }
    }

    void check_operands()
    {
        const Options& options = result_.options;
        const auto& operands = options.operands;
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
        if (operands.size() != 3 || operands[0].empty() || operands[1].empty() || operands[2].empty())
            return wrong_usage({});
        if (operands[0] == "-" && operands[1] == "-")
            return wrong_usage("standard input (-) cannot be both the depth map and the pattern");
        if (const auto format = foreign_format(operands[2]); format && !options.format)
            return wrong_usage("'" + operands[2] + "' names a " + std::string(*format) + " file"
                               + ", and only BMP and PNG are written: name it .bmp or .png, or give --format");
    }

    void complain(std::string text) { result_.complaint = std::move(text); }

    // An option error: named, then the usage of the form the options belong to.
    CommandLine wrong(const std::string& complaint)
    {
        CommandLine result;
        result.action = CommandLine::Action::wrong_usage;
        const bool batch = result_.options.pattern || result_.options.folder;
        result.complaint = "kovrel-convert: " + complaint + "\n" + (batch ? batch_usage : single_usage);
        return result;
    }

    void wrong_usage(const std::string& complaint)
    {
        const bool batch = result_.options.pattern || result_.options.folder;
        result_.action = CommandLine::Action::wrong_usage;
        result_.complaint = (complaint.empty() ? "" : "kovrel-convert: " + complaint + "\n")
            + (batch ? batch_usage : single_usage);
    }

    std::span<const char* const> arguments_;
    std::size_t next_ = 0;
    CommandLine result_;
    bool help_ = false;
    bool version_ = false;
};

} // namespace

CommandLine parse_command_line(std::span<const char* const> arguments)
{
    return Parser(arguments).parse();
}

std::string help_text()
{
    return std::string(single_usage) + "       kovrel-convert [OPTION]... -p PATTERN -o FOLDER DEPTHMAP...\n"
        "Turns DEPTHMAP (a 640x480 depth map: an 8-bit gray BMP, or a gray PNG of 8 or\n"
        "16 bits) into a stereogram of the PATTERN's top-left 60x40 pixels (a BMP or a\n"
        "PNG) and writes it to OUTPUT: a PNG when OUTPUT ends in .png, a BMP otherwise\n"
        "(a name ending in .jpg, .jpeg, .gif, .tif, .tiff or .webp needs --format).\n"
        "A batch writes one picture into FOLDER for each DEPTHMAP, named after it:\n"
        "a BMP unless --format png is given.\n"
        "\"-\" reads the depth map or the pattern from standard input, and as OUTPUT\n"
        "writes standard output (a BMP unless --format says otherwise).\n"
        "\n"
        "  -p, --pattern PATTERN  the pattern of a batch\n"
        "  -o, --output FOLDER    a batch's output folder, made when missing\n"
        "  -j, --jobs N           convert N pictures at a time (default: one a core)\n"
        "      --format bmp|png   the output format, whatever the names\n"
        "  -q, --quiet            print errors only: no progress, summary or warnings\n"
        "  -h, --help             print this help and exit\n"
        "      --version          print the version and exit\n"
        "  --                     end of the options\n"
        "\n"
        "Exit status: 0 when every picture was written, 1 when any failed, 2 for\n"
        "wrong usage.\n";
}

} // namespace kovrel::convert

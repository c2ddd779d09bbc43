// The picture options, one row each: what kovrel-convert parses, checks and
// lists in --help, what Kovrel Studio keeps in its settings, bounds and binds
// in its panel, and writes back in a command line. Adding an option is a row
// here, its rule where the picture is made, and its control in the studio.
#pragma once

#include "convert/settings.h"
#include "stereo/output_size.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovrel::convert {

// What the option's value is, and so how it is read and written back.
enum class OptionKind {
    flag,          // no value: on when given
    whole_number,  // a whole number from min to max
    share,         // a decimal share in at most three decimals ("0.25"), kept in thousandths from min to max
    seed,          // [=SEED], a 64-bit number; the default when left out
    size,          // WxH, checked as an output size
    fit,           // [=stretch]
    text,          // any text; given again, the last one counts
    texts,         // any text; given again, one more value
};

// Which rendering or output the option belongs to: the others refuse it.
// A sized picture is one read as a picture and fitted (--fit, --size) or
// drawn the symmetric way.
enum class Belongs { every, symmetric, sized, random_dots, animation };

// Which part of making a picture the option changes, so that a maker keeps
// what it does not: the depth map as fitted, the tile, or only the drawing
// from them; an animation's timing changes no picture.
enum class Affects { depth_map, tile, drawing, timing };

// Where --help lists the option.
enum class HelpSection { depth_maps, sources, eyes, animations };

// The PictureSettings member an option sets.
using OptionMember = std::variant<bool PictureSettings::*, std::optional<int> PictureSettings::*,
                                  std::optional<std::uint64_t> PictureSettings::*,
                                  std::optional<stereo::OutputSize> PictureSettings::*,
                                  std::optional<std::string> PictureSettings::*,
                                  std::vector<std::string> PictureSettings::*>;

struct PictureOption {
    std::string_view name = {};        // the long name, without "--"; also the studio's settings key
    OptionKind kind = OptionKind::flag;
    std::string_view value_name = {};  // as --help shows the value: "Q", "WxH"; empty for none
    // A whole number's, a share's (in thousandths) or a seed's bounds and
    // default, from the rules' own constants; a whole number with no
    // default is none unless given. A seed takes any 64-bit number; its max
    // is what a control can offer.
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::optional<std::int64_t> fallback = {};
    std::string_view least_means = {};  // what the least number stands for, when it is special: "for ever"
    Belongs belongs = Belongs::every;
    Affects affects = Affects::drawing;
    bool implies_fit = false;     // the map read as a picture of any size, as --fit
    // The option it goes with ("text" for --font): refused without it.
    std::string_view goes_with = {};
    // For a text, whether a value is right (then `wanted` says what it
    // should have been); any text when none.
    bool (*valid)(std::string_view value) = nullptr;
    OptionMember member = {};
    // What a wrong value should have been: "a whole number of frames a
    // second", completed by " from MIN to MAX, not 'VALUE'".
    std::string_view wanted = {};
    HelpSection section = HelpSection::depth_maps;
    // The help, one paragraph: {min}, {max}, {default} and {least} stand for
    // the bounds, the default and what the least number stands for.
    std::string_view help = {};
};

// Every picture option, in the order --help lists them within a section and
// a command line is written.
std::span<const PictureOption> picture_options();
// The row of that long name, or none.
const PictureOption* picture_option(std::string_view name);

// How the command line takes the option's value: none, needed (attached,
// after "=" or as the next argument) or optional (after "=" only).
enum class ValueTaken { none, needed, optional };
ValueTaken value_taken(const PictureOption& option);

// Sets the option as given on the command line: `value` is none when left
// out. Returns what is wrong with the value, without the program's name;
// empty when it was taken.
std::string take_option(const PictureOption& option, std::optional<std::string_view> value,
                        PictureSettings& settings);

// Reads the picture option at arguments[next], given as "--name",
// "--name=value" or "--name value", and moves `next` past what it took.
// None when the argument is no picture option; otherwise what is wrong with
// it, without the program's name, empty when it was taken.
std::optional<std::string> take_picture_argument(std::span<const char* const> arguments, std::size_t& next,
                                                 PictureSettings& settings);
// What is wrong with the options given together: one that belongs to the
// symmetric rendering, a sized picture or random dots without them, or to an
// animation when none is made.
// Empty when nothing is.
std::string picture_options_problem(const PictureSettings& settings, bool animation);

// Whether the settings give the option: a flag on, a value set.
bool option_given(const PictureOption& option, const PictureSettings& settings);
// Whether the option counts with these settings: a symmetric option only
// under the symmetric rendering, a sized one only in a sized picture, a
// random dots' one only with random dots, an animation's only when animating.
bool option_in_force(const PictureOption& option, const PictureSettings& settings, bool animation);
// What to say of the option given outside its rendering (not an animation's):
// "--dpi belongs to a sized picture: give --fit, --size or --symmetric with it".
std::string outside_its_rendering(const PictureOption& option);
// A share in thousandths as the command line writes it: 500 as "0.5".
std::string share_text(std::int64_t thousandths);
// The option's value as text, as take_option reads it back ("true" for a
// flag on); none when not given. Several values are one each.
std::vector<std::string> option_values(const PictureOption& option, const PictureSettings& settings);
// The arguments that give the option as the settings have it: "--dpi=92",
// "--fit=stretch", "--smooth"; none when not given.
std::vector<std::string> option_arguments(const PictureOption& option, const PictureSettings& settings);
// Sets the option from a value as option_values writes it ("true" for a
// flag on, "false" for off); returns what take_option says of it.
std::string take_option_value(const PictureOption& option, std::string_view value, PictureSettings& settings);
// The option as `from` has it, put into `to`.
void copy_option(const PictureOption& option, const PictureSettings& from, PictureSettings& to);
// Whether both settings have the option alike.
bool same_option(const PictureOption& option, const PictureSettings& a, const PictureSettings& b);
// Whether both settings have alike every option that affects that part.
bool same_options(Affects part, const PictureSettings& a, const PictureSettings& b);

// The help's lines for the options of a section, wrapped to 80 columns.
std::string options_help(HelpSection section);
// The text in lines of at most `width` characters, broken at spaces; each
// line after the first indented by `indent` spaces, and the first one of
// `first_width` when not 0.
std::string wrapped(std::string_view text, std::size_t width = 80, std::size_t indent = 0,
                    std::size_t first_width = 0);

} // namespace kovrel::convert

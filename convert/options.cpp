/*
 * Keeps the picture options in one table and derives everything else from it: parsing, checks
 * between options, writing settings back as text, comparison and help. An argument goes from
 * take_picture_argument through the table lookup to take_option, which stores the value through
 * the row's member pointer. Options are taken one at a time without regard to order, so
 * picture_options_problem has to run after the last one to find those that lack a partner or a
 * rendering. The functions hold no state of their own; the settings passed in carry it all.
 */
#include "convert/options.h"

#include "convert/scene_depth.h"
#include "picture/animation.h"
#include "scene/model.h"
#include "scene/text_depth.h"
#include "stereo/random_dots.h"
#include "stereo/symmetric.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace kovrel::convert {
namespace {

using PS = PictureSettings;

// The seeds a control offers; the command line takes any 64-bit number.
constexpr std::int64_t largest_offered_seed = std::numeric_limits<std::int32_t>::max();



// A row's kind fixes the type its member must point to: bool for flag and fit, optional int for
// whole_number and share, optional 64-bit unsigned for seed, and optional size or string for size
// and text. A goes_with must name another row, because the lookup's result is dereferenced
// directly. The bounds of a share are in thousandths. Row order is the order of the help and of
// the checks.
constexpr PictureOption options[]{
    {.name = "fit", .kind = OptionKind::fit, .value_name = "stretch", .affects = Affects::depth_map, .implies_fit = true,
     .member = &PS::stretch, .section = HelpSection::depth_maps,
     .help = "read the depth map as a picture of any size and colour (its luma, 16-bit samples kept whole), scaled "
             "to the output with its aspect kept, centred, and margins at level 0, the far plane; with =stretch, "
             "stretched over the whole output instead"},
    {.name = "size", .kind = OptionKind::size, .value_name = "WxH", .affects = Affects::tile, .implies_fit = true,
     .member = &PS::size, .section = HelpSection::depth_maps,
     .help = "make a W x H stereogram (implies --fit): W from 320 to 16384, H from 1 to 16384, W x H at most 2^26 "
             "pixels; a pattern smaller than the tile is enlarged to match"},
    {.name = "smooth", .kind = OptionKind::flag, .member = &PS::smooth, .section = HelpSection::depth_maps,
     .help = "separations from each level's full value, not in 16 steps: slopes without terraces"},
    {.name = "invert", .kind = OptionKind::flag, .member = &PS::invert, .section = HelpSection::depth_maps,
     .help = "turn the levels over (255 - level), for maps where near is dark; also how to make a stereogram for "
             "cross-eyed viewing"},
    {.name = "random-dot", .kind = OptionKind::seed, .value_name = "SEED", .min = 0, .max = largest_offered_seed,
     .fallback = std::int64_t(stereo::default_random_dot_seed), .affects = Affects::tile,
     .member = &PS::random_dot_seed, .wanted = "a seed", .section = HelpSection::depth_maps,
     .help = "random dots in the pattern's place, black and white unless --dot-colours, the same for the same SEED "
             "(default {default})"},
    {.name = "dot-colours", .kind = OptionKind::whole_number, .value_name = "N", .min = stereo::min_dot_colours,
     .max = stereo::max_dot_colours, .fallback = stereo::default_dot_colours, .belongs = Belongs::random_dots,
     .affects = Affects::tile, .member = &PS::dot_colours, .wanted = "a whole number of colours",
     .section = HelpSection::depth_maps,
     .help = "with --random-dot, dots in N colours, {min} to {max} (default {default}, black and white), each "
             "about as often: white, black, then hues and lightnesses spread apart"},
    {.name = "text", .kind = OptionKind::text, .value_name = "TEXT", .affects = Affects::depth_map,
     .implies_fit = true, .member = &PS::text, .section = HelpSection::sources,
     .help = "the depth of TEXT (UTF-8; a newline in it breaks the line) in DEPTHMAP's place: the letters at "
             "level 255 with rounded edges, their ink filling 80 % of the width or 70 % of the height, on level 0"},
    {.name = "font", .kind = OptionKind::text, .value_name = "FONT", .affects = Affects::depth_map,
     .goes_with = "text", .member = &PS::font, .section = HelpSection::sources,
     .help = "the font of --text: a font file, or a fontconfig pattern such as \"DejaVu Sans:bold\" (default "
             "\"sans-serif:bold\")"},
    {.name = "model", .kind = OptionKind::text, .value_name = "FILE", .affects = Affects::depth_map,
     .implies_fit = true, .member = &PS::model, .section = HelpSection::sources,
     .help = "the depth of the 3-D model in FILE (OBJ, STL or 3MF) in DEPTHMAP's place, seen "
             "along -Z: its bounding box filling 80 % of the width or height, its nearest point at level 255, its "
             "farthest at 32, the background 0"},
    {.name = "view", .kind = OptionKind::text, .value_name = "YAW,PITCH[,ROLL]", .affects = Affects::depth_map,
     .goes_with = "model", .valid = [](std::string_view value) { return parse_view(value).has_value(); },
     .member = &PS::view, .wanted = "YAW,PITCH[,ROLL] in degrees", .section = HelpSection::sources,
     .help = "turn the model before it is seen (default 0,0,0: +Y up, +X right, seen from +Z): positive yaw "
             "swings its front to the right, pitch tips its top towards you, roll turns it counter-clockwise"},
    {.name = "turntable", .kind = OptionKind::whole_number, .value_name = "N", .min = 1, .max = max_turntable_frames,
     .belongs = Belongs::animation, .affects = Affects::depth_map, .goes_with = "model", .member = &PS::turntable,
     .wanted = "a whole number of frames", .section = HelpSection::sources,
     .help = "with --model and --animate, N frames ({min} to {max}) of the model turning once round, the yaw "
             "stepped by 360/N degrees from --view"},
    {.name = "symmetric", .kind = OptionKind::flag, .affects = Affects::tile, .implies_fit = true,
     .member = &PS::symmetric, .section = HelpSection::eyes,
     .help = "the symmetric rendering (implies --fit): sub-pixel separations, no pattern copied across occlusions, "
             "no band repeating at the tile's width, the scene where the map has it"},
    {.name = "oversample", .kind = OptionKind::whole_number, .value_name = "Q", .min = stereo::min_oversample,
     .max = stereo::max_oversample, .fallback = stereo::default_oversample, .belongs = Belongs::symmetric,
     .affects = Affects::tile, .member = &PS::oversample,
     .wanted = "a whole number of virtual pixels an output pixel", .section = HelpSection::eyes,
     .help = "with --symmetric, Q virtual pixels to an output pixel, {min} to {max} (default {default})"},
    {.name = "depth", .kind = OptionKind::share, .value_name = "MU", .min = stereo::min_depth,
     .max = stereo::max_depth, .belongs = Belongs::symmetric, .affects = Affects::tile, .member = &PS::depth,
     .wanted = "a share of the viewing distance", .section = HelpSection::eyes,
     .help = "with --symmetric, the scene's depth, MU times the distance from the eyes to the picture, {min} to "
             "{max}: separations (1 - MU Z) E / (2 - MU Z) for Z = level / 255 and E twice the far plane's "
             "(Thimbleby, Inglis and Witten); without it the near plane is 23 % closer than the far one"},
    {.name = "dpi", .kind = OptionKind::whole_number, .value_name = "D", .min = stereo::min_dpi,
     .max = stereo::max_dpi, .belongs = Belongs::sized, .affects = Affects::tile, .member = &PS::dpi,
     .wanted = "a whole number of pixels an inch", .section = HelpSection::eyes,
     .help = "with --fit, --size or --symmetric, separations and tile for a picture seen at D pixels an inch, "
             "{min} to {max}: the far plane 31.75 mm apart. A screen's D is its pixels across over its width in inches (a 24-inch 1920x1080 "
             "screen: 92); a print's, the picture's pixels across over the print's width in inches (300 for 3000 "
             "over 10)"},
    {.name = "dots", .kind = OptionKind::flag, .affects = Affects::tile, .member = &PS::dots,
     .section = HelpSection::eyes,
     .help = "two convergence dots above the middle, one far plane's separation apart, to help the eyes fuse it"},
    {.name = "scale-pattern", .kind = OptionKind::flag, .affects = Affects::tile, .member = &PS::scale_pattern,
     .section = HelpSection::eyes,
     .help = "scale the whole pattern to the tile (averaged when shrinking, bilinear when growing), for seamless "
             "textures; otherwise a larger pattern gives its top-left block, with a warning"},
    {.name = "fps", .kind = OptionKind::whole_number, .value_name = "N", .min = picture::min_fps,
     .max = video::max_fps, .fallback = picture::default_fps, .belongs = Belongs::animation,
     .affects = Affects::timing, .member = &PS::fps, .wanted = "a whole number of frames a second",
     .section = HelpSection::animations,
     .help = "an animation's frames a second, {min} to {max} for a video and to 100 for GIF and WebP (default "
             "{default}, or a depth video's own rate; a GIF's delay is rounded to hundredths of a second)"},
    {.name = "loop", .kind = OptionKind::whole_number, .value_name = "N", .min = 0, .max = picture::max_loop_count,
     .fallback = 0, .least_means = "for ever", .belongs = Belongs::animation, .affects = Affects::timing, .member = &PS::loop_count,
     .wanted = "a whole number", .section = HelpSection::animations,
     .help = "play an animated GIF or WebP N times, {min} {least} (the default); a video has no loop count"},
    {.name = "crf", .kind = OptionKind::whole_number, .value_name = "N", .min = 0, .max = video::highest_crf,
     .belongs = Belongs::animation, .affects = Affects::timing, .member = &PS::crf,
     .wanted = "a whole number for the quality", .section = HelpSection::animations,
     .help = "a lossy video's constant rate factor: 0 is lossless (RGB, every pixel kept), higher numbers make "
             "smaller files of lower quality; MP4 (H.264) takes 0 to 51 (default 18), WebM (VP9) 0 to 63 "
             "(default 24)"},
    {.name = "steady", .kind = OptionKind::flag, .belongs = Belongs::symmetric, .affects = Affects::drawing,
     .member = &PS::steady, .section = HelpSection::animations,
     .help = "with --symmetric and --animate, keep the colours of pixels whose depth does not change from one "
             "frame to the next, as far as the separations allow: less shimmer where the scene stands still"},
};

// std::get throws std::bad_variant_access when the row's member is of another type, so a kind that
// disagrees with its member shows up on first use.
template <typename T>
T PS::* member_of(const PictureOption& option)
{
    return std::get<T PS::*>(option.member);
}

std::optional<std::int64_t> whole_number(std::string_view value, std::int64_t low, std::int64_t high)
{
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole text must be the number: "12x" stops before the end and is refused, as are an
    // empty value, a leading plus or space, and a number too large for 64 bits.
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() || number < low || number > high)
        return std::nullopt;
    return number;
}

// A bound or a default as the command line writes it.
std::string number_text(const PictureOption& option, std::int64_t number)
{
    // Shares are held in thousandths, so 250 is written "0.25"; other kinds are written as they
    // are.
    return option.kind == OptionKind::share ? share_text(number) : std::to_string(number);
}

// A share in at most three decimals, in thousandths: "0.25", ".9", "1".
std::optional<std::int64_t> share(std::string_view value, std::int64_t low, std::int64_t high)
{
    // Without a point, find gives npos and substr takes the whole text as the integer part.
    const std::size_t point = value.find('.');
    const std::string_view whole = value.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
    const auto digits = [](std::string_view text) {
        return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    };
    // At least one digit is needed, and a point must have decimals after it, so ".5" passes and
    // "5." does not. Signs fail the digit test. Six whole digits keep the result at or below
    // 999999999, well clear of overflow.
    if (whole.size() + decimals.size() == 0 || whole.size() > 6 || decimals.size() > 3 || !digits(whole)
        || !digits(decimals) || (point != std::string_view::npos && decimals.empty()))
        return std::nullopt;
    std::int64_t thousandths = 0;
    for (const char c : whole)
        thousandths = thousandths * 10 + (c - '0');
    thousandths *= 1000;
    // Each decimal is worth a tenth of the one before, so "0.25" adds 2 x 100 and 5 x 10 to make
    // 250. Working in integers keeps the value exact, and the bounds can be compared without
    // rounding.
    std::int64_t place = 100;
    for (const char c : decimals) {
        thousandths += (c - '0') * place;
        place /= 10;
    }
    if (thousandths < low || thousandths > high)
        return std::nullopt;
    return thousandths;
}

std::string bounds_text(const PictureOption& option)
{
    std::string low = number_text(option, option.min);
    // A least value with a meaning of its own says so: --loop's bounds begin "from 0 (for ever)".
    if (!option.least_means.empty())
        low += " (" + std::string(option.least_means) + ")";
    // A seed is any 64-bit number.
    const std::string high = option.kind == OptionKind::seed
        ? std::to_string(std::numeric_limits<std::uint64_t>::max())
        : number_text(option, option.max);
    return " from " + low + " to " + high;
}

std::string replaced(std::string text, std::string_view field, const std::string& by)
{
    // The search goes on after the inserted text, so a replacement that contains the field is not
    // replaced again. The field must not be empty.
    for (auto at = text.find(field); at != std::string::npos; at = text.find(field, at + by.size()))
        text.replace(at, field.size(), by);
    return text;
}

} // namespace

std::span<const PictureOption> picture_options()
{
    return options;
}

// Matches the full name without its dashes; abbreviations are not found. The result is null for an
// unknown name and otherwise points into the table, so it stays valid while the program runs.
const PictureOption* picture_option(std::string_view name)
{
    const auto found = std::ranges::find(options, name, &PictureOption::name);
    return found == std::end(options) ? nullptr : &*found;
}

// An optional value can come only after an equals sign. take_picture_argument reaches for the
// following argument only when the answer here is needed, so this choice decides whether "--fit
// map.bmp" leaves map.bmp for the caller.
ValueTaken value_taken(const PictureOption& option)
{
    switch (option.kind) {
    case OptionKind::flag: return ValueTaken::none;
    case OptionKind::seed:
    case OptionKind::fit: return ValueTaken::optional;
    case OptionKind::whole_number:
    case OptionKind::share:
    case OptionKind::size:
    case OptionKind::text:
    case OptionKind::texts: return ValueTaken::needed;
    }
    return ValueTaken::needed;
}

// Returns an empty string on success and otherwise the message to show. Each check comes before
// the assignment it guards, so a refused value leaves the settings as they were. No value given
// means the option stood alone, which differs from an empty value. Given twice, an option with a
// single value keeps the last one.
std::string take_option(const PictureOption& option, std::optional<std::string_view> given, PictureSettings& settings)
{
    const std::string_view value = given.value_or(std::string_view());
    const std::string name = "--" + std::string(option.name);
    switch (option.kind) {
    case OptionKind::flag:
        settings.*member_of<bool>(option) = true;
        break;
    case OptionKind::whole_number: {
        const auto number = whole_number(value, option.min, option.max);
        if (!number)
            return name + " needs " + std::string(option.wanted) + bounds_text(option) + ", not '" + std::string(value)
                + "'";
        settings.*member_of<std::optional<int>>(option) = int(*number);
        break;
    }
    case OptionKind::share: {
        const auto thousandths = share(value, option.min, option.max);
        if (!thousandths)
            return name + " needs " + std::string(option.wanted) + bounds_text(option) + ", in at most three decimals, not '"
                + std::string(value) + "'";
        settings.*member_of<std::optional<int>>(option) = int(*thousandths);
        break;
    }
    case OptionKind::seed: {
        // A bare option takes the row's fallback. A given seed is parsed as unsigned, so "-1" is
        // refused, and it is not held to the row's maximum: 5000000000 is accepted although a
        // control offers less.
        std::uint64_t seed = std::uint64_t(option.fallback.value_or(0));
        if (given) {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (value.empty() || error != std::errc{} || end != value.data() + value.size())
                return name + " needs " + std::string(option.wanted) + bounds_text(option) + ", not '"
                    + std::string(value) + "'";
        }
        settings.*member_of<std::optional<std::uint64_t>>(option) = seed;
        break;
    }
    case OptionKind::size: {
        std::string problem;
        // The parser explains a refusal in problem, which is passed on behind the option's name.
        const auto size = stereo::parse_output_size(value, problem);
        if (!size)
            return name + ": " + problem;
        settings.*member_of<std::optional<stereo::OutputSize>>(option) = size;
        break;
    }
    case OptionKind::fit:
        if (given && value != "stretch")
            return "unknown fit '" + std::string(value) + "' (--fit keeps the aspect, --fit=stretch fills the output)";
        // The member here is the stretch flag. It is only ever turned on, so a bare --fit after
        // --fit=stretch keeps the stretching. A value that gets this far can only be "stretch".
        settings.*member_of<bool>(option) = settings.*member_of<bool>(option) || given.has_value();
        break;
    case OptionKind::text:
        // The check only accepts or refuses; the text is stored as written and has to be parsed
        // again where it is used.
        if (option.valid && !option.valid(value))
            return name + " needs " + std::string(option.wanted) + ", not '" + std::string(value) + "'";
        settings.*member_of<std::optional<std::string>>(option) = std::string(value);
        break;
    // Repeated values add up here, where the other kinds overwrite.
    case OptionKind::texts:
        (settings.*member_of<std::vector<std::string>>(option)).emplace_back(value);
        break;
    }
    // Done only once the value is accepted. The fit row relies on this too, since its own member
    // records stretching and not the fit itself.
    if (option.implies_fit)
        settings.fit = true;
    return {};
}

// Three outcomes: nothing when the argument is not a picture option, with next unmoved so that the
// caller can try it elsewhere; an empty string when it was taken; a message when it was refused.
// The caller must make sure that next is within the arguments.
std::optional<std::string> take_picture_argument(std::span<const char* const> arguments, std::size_t& next,
                                                 PictureSettings& settings)
{
    const std::string_view argument = arguments[next];
    if (!argument.starts_with("--"))
        return std::nullopt;
    const std::string_view text = argument.substr(2);
    // Only the first equals sign separates, so "--text=a=b" gives the value "a=b", and "--text="
    // gives an empty value, not a missing one.
    const auto equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const PictureOption* option = picture_option(name);
    if (option == nullptr)
        return std::nullopt;
    // From here the argument counts as used, even if its value turns out wrong.
    ++next;
    std::optional<std::string_view> given;
    const ValueTaken taken = value_taken(*option);
    if (taken == ValueTaken::none && equals != std::string_view::npos)
        return "option '--" + std::string(name) + "' takes no value";
    if (equals != std::string_view::npos) {
        given = text.substr(equals + 1);
    } else if (taken == ValueTaken::needed) {
        if (next >= arguments.size())
            return "option '--" + std::string(name) + "' needs a value";
        // The following argument is taken whatever it looks like, even when it begins with dashes.
        given = arguments[next++];
    }
    return take_option(*option, given, settings);
}

// Returns the first problem in table order, or an empty string. Options that lack a partner or a
// rendering are reported one by one; animation options given for a still picture are gathered into
// one sentence afterwards.
std::string picture_options_problem(const PictureSettings& settings, bool animation)
{
    for (const PictureOption& option : options) {
        // The partner is checked first because option_in_force is also false without it, and the
        // second test would then blame the rendering.
        if (!option.goes_with.empty() && option_given(option, settings)
            && !option_given(*picture_option(option.goes_with), settings))
            return "--" + std::string(option.name) + " goes with --" + std::string(option.goes_with)
                + (option.belongs == Belongs::animation ? " in an animation (--animate OUTPUT)" : "")
                + ": give --" + std::string(option.goes_with) + " with it";
        // Animation options are passed over here, since the sentence built below covers them
        // together.
        if (option.belongs != Belongs::animation && option_given(option, settings)
            && !option_in_force(option, settings, animation))
            return outside_its_rendering(option);
    }
    if (animation)
        return {};
    // One given option is enough to name the whole group: --fps on a still picture yields "--fps,
    // --loop and --crf belong to an animation (--animate OUTPUT)". With --model and --turntable
    // given, --turntable leads the list.
    std::vector<std::string> names;
    bool given = false;
    for (const PictureOption& option : options) {
        // Named: every animation's own, and one that goes with another
        // option (--turntable with --model) when it is given.
        const bool named = option.goes_with.empty() || option_given(option, settings);
        if (option.belongs == Belongs::animation && named) {
            names.push_back("--" + std::string(option.name));
            given = given || option_given(option, settings);
        }
    }
    if (!given)
        return {};
    std::string text;
    // Nothing goes before the first name, "and" before the last and a comma before those between.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text + (names.size() == 1 ? " belongs" : " belong") + " to an animation (--animate OUTPUT)";
}

// Works from the type of the member: a flag is given when true, a list when it has entries, an
// optional when it holds a value. A --loop of 0 or an empty --text therefore counts as given.
bool option_given(const PictureOption& option, const PictureSettings& settings)
{
    return std::visit(
        [&](auto member) {
            const auto& value = settings.*member;
            using T = std::decay_t<decltype(value)>;
            // The fit row's member says only whether to stretch, so the answer comes from
            // settings.fit. That is also set by options that imply it, so --size alone makes --fit
            // count as given.
            if constexpr (std::is_same_v<T, bool>)
                return option.kind == OptionKind::fit ? settings.fit : value;
            else if constexpr (std::is_same_v<T, std::vector<std::string>>)
                return !value.empty();
            else
                return value.has_value();
        },
        option.member);
}

// Tells whether the option would have an effect with these settings, whether or not it was given.
// A missing partner settles it before the rendering is looked at.
bool option_in_force(const PictureOption& option, const PictureSettings& settings, bool animation)
{
    if (!option.goes_with.empty() && !option_given(*picture_option(option.goes_with), settings))
        return false;
    switch (option.belongs) {
    case Belongs::every: return true;
    case Belongs::symmetric: return settings.symmetric;
    case Belongs::sized: return settings.fit || settings.symmetric;
    case Belongs::random_dots: return settings.random_dot_seed.has_value();
    case Belongs::animation: return animation;
    }
    return true;
}

// Names what the option needs. picture_options_problem calls it only after the partner check, so
// the rendering is what is lacking.
std::string outside_its_rendering(const PictureOption& option)
{
    const std::string name = "--" + std::string(option.name);
    switch (option.belongs) {
    case Belongs::symmetric: return name + " belongs to the symmetric rendering: give --symmetric with it";
    case Belongs::sized: return name + " belongs to a sized picture: give --fit, --size or --symmetric with it";
    case Belongs::random_dots: return name + " belongs to random dots: give --random-dot with it";
    case Belongs::every:
    case Belongs::animation: break;
    }
    return name + " belongs to an animation (--animate OUTPUT)";
}

std::string share_text(std::int64_t thousandths)
{
    std::string text = std::to_string(thousandths / 1000);
    // Adding 1000 keeps leading zeros: 50 becomes "1050", then "050", and with the trailing zero
    // dropped the result is "0.05". A whole share loses all its decimals and the point, so 1000 is
    // "1". Meant for values of 0 or more.
    std::string decimals = std::to_string(1000 + thousandths % 1000).substr(1);
    while (!decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    return decimals.empty() ? text : text + "." + decimals;
}

std::vector<std::string> option_values(const PictureOption& option, const PictureSettings& settings)
{
    // This also guards the dereferences below, as a given option's optional holds a value.
    if (!option_given(option, settings))
        return {};
    switch (option.kind) {
    case OptionKind::flag: return {"true"};
    // The text "true" stands for a bare --fit; take_option_value turns it back into one.
    case OptionKind::fit: return {settings.*member_of<bool>(option) ? "stretch" : "true"};
    case OptionKind::whole_number: return {std::to_string(*(settings.*member_of<std::optional<int>>(option)))};
    case OptionKind::share: return {share_text(*(settings.*member_of<std::optional<int>>(option)))};
    case OptionKind::seed: return {std::to_string(*(settings.*member_of<std::optional<std::uint64_t>>(option)))};
    case OptionKind::size: {
        const stereo::OutputSize size = *(settings.*member_of<std::optional<stereo::OutputSize>>(option));
        return {std::to_string(size.width) + "x" + std::to_string(size.height)};
    }
    case OptionKind::text: return {*(settings.*member_of<std::optional<std::string>>(option))};
    case OptionKind::texts: return settings.*member_of<std::vector<std::string>>(option);
    }
    return {};
}

// Writes the arguments that take_picture_argument would read back. Values are joined with an
// equals sign because a seed is read no other way, and because each value then stays a single
// argument even if it begins with dashes.
std::vector<std::string> option_arguments(const PictureOption& option, const PictureSettings& settings)
{
    std::vector<std::string> arguments;
    const std::string name = "--" + std::string(option.name);
    for (const std::string& value : option_values(option, settings)) {
        if (option.kind == OptionKind::flag || (option.kind == OptionKind::fit && value == "true"))
            arguments.push_back(name);
        else
            arguments.push_back(name + "=" + value);
    }
    return arguments;
}

std::string take_option_value(const PictureOption& option, std::string_view value, PictureSettings& settings)
{
    // "false" is accepted but changes nothing: a flag already set in the settings stays set.
    if (option.kind == OptionKind::flag && value == "false")
        return {};
    if (option.kind == OptionKind::flag && value != "true")
        return "--" + std::string(option.name) + " is true or false, not '" + std::string(value) + "'";
    // A flag or a plain fit is passed on without a value, since take_option would refuse "true" as
    // an unknown fit.
    const bool alone = option.kind == OptionKind::flag || (option.kind == OptionKind::fit && value == "true");
    return take_option(option, alone ? std::nullopt : std::optional<std::string_view>(value), settings);
}

void copy_option(const PictureOption& option, const PictureSettings& from, PictureSettings& to)
{
    // The member is copied even when unset, so an option missing in the source is cleared in the
    // target.
    std::visit([&](auto member) { to.*member = from.*member; }, option.member);
    // The fit flag lies outside the member and must be carried separately, or a copied --size
    // would lose the fit it implies. It is only added: a fit the target already has remains.
    if (option.kind == OptionKind::fit || (option.implies_fit && option_given(option, from)))
        to.fit = to.fit || from.fit;
}

// Compares the values as text, so an option left out differs from the same option given its
// default value.
bool same_option(const PictureOption& option, const PictureSettings& a, const PictureSettings& b)
{
    return option_values(option, a) == option_values(option, b);
}

// True when no option marked as affecting this part differs; rows that affect other parts are
// passed over.
bool same_options(Affects part, const PictureSettings& a, const PictureSettings& b)
{
    return std::ranges::all_of(options, [&](const PictureOption& option) {
        return option.affects != part || same_option(option, a, b);
    });
}

// Fills lines greedily, breaking only at spaces; a word longer than the line is kept whole and
// overruns. The first line may have its own width, with 0 meaning the common one, because the
// caller has already written something before it. The indent must be smaller than the width. Even
// an empty text ends in a newline.
std::string wrapped(std::string_view text, std::size_t width, std::size_t indent, std::size_t first_width)
{
    std::string lines;
    std::size_t line_length = 0;
    std::size_t line_width = first_width == 0 ? width : first_width;
    bool line_empty = true;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // The added 1 is the space that would join the word to the line.
        if (!line_empty && line_length + 1 + word.size() > line_width) {
            lines += '\n' + std::string(indent, ' ');
            line_length = 0;
            // The indent is not counted in the line's length, so it comes off the width instead.
            line_width = width - indent;
            line_empty = true;
        } else if (!line_empty) {
            lines += ' ';
            ++line_length;
        }
        lines += word;
        line_length += word.size();
        line_empty = false;
    }
    return lines + '\n';
}

std::string options_help(HelpSection section)
{
    constexpr std::size_t help_column = 25;
    constexpr std::size_t width = 80;
    std::string help;
    for (const PictureOption& option : options) {
        if (option.section != section)
            continue;
        std::string head = "      --" + std::string(option.name);
        if (value_taken(option) == ValueTaken::optional && !option.value_name.empty())
            head += "[=" + std::string(option.value_name) + "]";
        else if (!option.value_name.empty())
            head += " " + std::string(option.value_name);
        // Short heads are padded to column 25: "--fit[=stretch]" with its indent takes 21
        // characters and gets 4 spaces. The head of --view takes 29, so it gets the minimum of 2
        // and its text starts further right.
        head += head.size() + 2 > help_column ? std::string(2, ' ') : std::string(help_column - head.size(), ' ');
        std::string text(option.help);
        // The fields are filled in before wrapping, since their values change the length of the
        // words. An option without a fallback gets an empty text for {default}.
        text = replaced(text, "{min}", number_text(option, option.min));
        text = replaced(text, "{max}", number_text(option, option.max));
        text = replaced(text, "{default}", option.fallback ? number_text(option, *option.fallback) : std::string());
        text = replaced(text, "{least}", std::string(option.least_means));
        // The first line has only what the head leaves: 80 - 31 = 49 characters for --view, and
        // the lines after it start at column 25.
        help += head + wrapped(text, width, help_column, width - head.size());
    }
    return help;
}

} // namespace kovrel::convert

/*
 * Turns text such as 3840x2160 into an output size, or into a sentence saying why it names none.
 * The text is split at its x, each side is read as a 64-bit number, and both go through the bounds
 * check, which callers can also use alone. Only then are they narrowed to int.
 */
#include "stereo/output_size.h"

#include <charconv>

namespace stereo {
namespace {

std::string bounds_text()
{
    return "the width must be " + std::to_string(min_output_width) + " to " + std::to_string(max_output_width)
        + ", the height " + std::to_string(min_output_height) + " to " + std::to_string(max_output_height)
        + ", and width x height at most " + std::to_string(max_output_pixels) + " pixels (2^26)";
}

// A whole decimal number of one to eighteen digits, nothing around it.
std::optional<std::int64_t> number(std::string_view digits)
{
    // Eighteen digits stay below 10^18, which a signed 64-bit integer holds, so no accepted length
    // can overflow.
    if (digits.empty() || digits.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '-' || digits.front() == '+')
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> output_size_problem(std::int64_t width, std::int64_t height)
{
    // The product comes last, when both factors are known to be at most 16384, so it cannot
    // overflow. 16384 x 4096 is exactly 2^26 and fits; 16384 x 4097 does not.
    const bool fits = width >= min_output_width && width <= max_output_width && height >= min_output_height
        && height <= max_output_height && width * height <= max_output_pixels;
    if (fits)
        return std::nullopt;
    return std::to_string(width) + " x " + std::to_string(height) + " is no output size: " + bounds_text();
}

std::optional<OutputSize> parse_output_size(std::string_view text, std::string& problem)
{
    // A second x stays in the height's part, where number() rejects it.
    const std::size_t x = text.find_first_of("xX");
    const auto width = x == std::string_view::npos ? std::nullopt : number(text.substr(0, x));
    const auto height = x == std::string_view::npos ? std::nullopt : number(text.substr(x + 1));
    if (!width || !height) {
        problem = std::string(text);
        problem.insert(0, 1, '"');
        problem += "\" is no size: give it as WIDTHxHEIGHT, for example 3840x2160";
        return std::nullopt;
    }
    if (auto why = output_size_problem(*width, *height)) {
        problem = *why;
        return std::nullopt;
    }
    return OutputSize{static_cast<int>(*width), static_cast<int>(*height)};
}

} // namespace stereo

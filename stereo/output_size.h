// The sizes a stereogram can be made at, and the "WxH" text that names one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stereo {

inline constexpr int min_output_width = 320;
inline constexpr int max_output_width = 16384;
inline constexpr int min_output_height = 1;
inline constexpr int max_output_height = 16384;
inline constexpr std::int64_t max_output_pixels = std::int64_t{1} << 26;

// floor(numerator / denominator + 1/2) for a positive denominator and a
// numerator that is not negative: how every length of a sized stereogram,
// and of a fitted depth map, is rounded.
constexpr std::int64_t rounded_quotient(std::int64_t numerator, std::int64_t denominator)
{
    return (2 * numerator + denominator) / (2 * denominator);
}

struct OutputSize {
    int width = 640;
    int height = 480;
    friend bool operator==(const OutputSize&, const OutputSize&) = default;
};

// Why a width x height output cannot be made, naming the bounds; nothing
// when it can.
std::optional<std::string> output_size_problem(std::int64_t width, std::int64_t height);

// The size "WxH" names (decimal digits, a lower-case or capital x), or in
// `problem` why it names none: not of that form, or outside the bounds.
std::optional<OutputSize> parse_output_size(std::string_view text, std::string& problem);

} // namespace stereo

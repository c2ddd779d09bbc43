// Depth decoded back out of a stereogram alone: at each pixel, the whole
// separation at which the picture best repeats around it. What a viewer's
// eyes do, and so the measure of how well a picture carries its depth map.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

struct PictureView {
    const std::uint32_t* pixels = nullptr;  // 0xAARRGGBB, rows `width` apart
    int width = 0;
    int height = 0;
    std::uint32_t pixel(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// How unlike the picture is to itself at separation s around (x, y): the
// squared colour distances between the pixels (x - s div 2 + i, y + j) and
// (x - s div 2 + s + i, y + j), summed over i and j from -radius to radius.
// Negative when the window falls off the picture.
double repeat_cost(const PictureView& picture, int x, int y, int s, int radius);

struct DecodedSeparations {
    int width = 0;
    int height = 0;
    // Each pixel's separation of least cost, lowest to highest; 0 where
    // the window at the highest falls off the picture.
    std::vector<int> separation;
    std::vector<double> cost;  // at that separation
    int at(int x, int y) const { return separation[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Decodes every pixel, trying the separations lowest to highest (ties go
// to the lowest).
DecodedSeparations decode_separations(const PictureView& picture, int lowest, int highest, int radius);

} // namespace testing_support

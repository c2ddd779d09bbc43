// Files the window tests make for themselves: patterns, depth maps, and
// files that are not what they claim to be.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// A w x h picture of random colours, different for each seed.
QImage dotted_pattern(int width, int height, unsigned seed);
// Writes the picture as a BMP file.
void write_picture(const std::string& path, const QImage& picture);
// A 640 x 480 depth map with 8 bits per pixel and a gray palette, the
// sample at (x, y) (y from the top) given by depth.
std::vector<std::uint8_t> depth_map_file(const std::function<std::uint8_t(int x, int y)>& depth);
// A depth map with a bit of everything: slopes, a raised disc, noise.
std::vector<std::uint8_t> sample_depth_map();
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void write_text(const std::string& path, const std::string& text);

} // namespace testing_support

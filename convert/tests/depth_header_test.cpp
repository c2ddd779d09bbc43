// The check of a BMP depth map's header: a good one passes, and each field
// out of place is named.
#include "depth_maps.h"

#include "convert/depth_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using kovrel::convert::depth_header_problem;

TEST(DepthHeader, AGoodDepthMapPassesAndEachFieldOutOfPlaceIsNamed)
{
    const testing_support::Bytes good = testing_support::gray_bmp_header();
    EXPECT_EQ(depth_header_problem(good), std::nullopt);
    testing_support::Bytes all_colours = good;
    all_colours[46] = 0;  // colours used 0: all 256
    all_colours[47] = 0;
    EXPECT_EQ(depth_header_problem(all_colours), std::nullopt);
    struct Case {
        std::size_t at;
        std::uint8_t value;
        std::string problem;
    };
    const std::string start = "its header describes 640 x 480, 8 bits per pixel, uncompressed, pixels at byte 1078";
    const Case cases[]{
        {14, 108, "its header describes 640 x 480, 8 bits per pixel, uncompressed, pixels at byte 1078, a 108-byte info header"},
        {26, 2, start + ", 2 planes"},
        {28, 4, "its header describes 640 x 480, 4 bits per pixel, uncompressed, pixels at byte 1078"},
        {30, 3, "its header describes 640 x 480, 8 bits per pixel, with bit fields, pixels at byte 1078"},
        {30, 9, "its header describes 640 x 480, 8 bits per pixel, compression 9, pixels at byte 1078"},
        {46, 16, start + ", 272 palette colours"},
        {54 + 4 * 200 + 1, 7, start + ", a palette out of gray order"},
        {0, 'b', "it has no BMP header"},
        {14, 41, "it has a bitmap header of 41 bytes"},
    };
    for (const auto& c : cases) {
        testing_support::Bytes header = good;
        header[c.at] = c.value;
        EXPECT_EQ(depth_header_problem(header), c.problem) << c.at;
    }
    EXPECT_EQ(depth_header_problem(std::span(good).first(60)), "its header is cut short at 60 bytes");
    // A picture of another format is named; an OS/2 header's 16-bit sizes
    // are read as the picture reader reads them.
    testing_support::Bytes jpeg = good;
    jpeg[0] = 0xFF;
    jpeg[1] = 0xD8;
    jpeg[2] = 0xFF;
    EXPECT_EQ(depth_header_problem(jpeg), "it is JPEG data");
    testing_support::Bytes core = good;
    const std::uint8_t core_fields[]{12, 0, 0, 0, 0x80, 0x02, 0xE0, 0x01, 1, 0, 8, 0};  // size, 640, 480, planes, bits
    std::copy(std::begin(core_fields), std::end(core_fields), core.begin() + 14);
    EXPECT_EQ(depth_header_problem(core),
              "its header describes 640 x 480, 8 bits per pixel, uncompressed, pixels at byte 1078, a 12-byte info header");
}

} // namespace

// The convergence dots: where they sit, and a black disc in a white halo
// wide enough to tell them from any pattern at every size.
#include "stereo/convergence_dots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace stereo;

constexpr std::uint32_t gray = 0xFF808080u;

TEST(ConvergenceDots, SitAboveTheMiddleOneFarSeparationApart)
{
    const ConvergenceDots dots = convergence_dots(1920, 120, 71);
    EXPECT_DOUBLE_EQ(dots.right_x - dots.left_x, 120);
    EXPECT_DOUBLE_EQ((dots.left_x + dots.right_x) / 2, 960);
    EXPECT_NEAR(2 * dots.black_radius, 71 / 4.0, 1.0);
    std::vector<std::uint32_t> pixels(1920 * 100, gray);
    draw_convergence_dots({pixels.data(), 1920, 100, 1920}, dots);
    const auto at = [&](double x, double y) { return pixels[std::size_t(y) * 1920 + std::size_t(x)]; };
    EXPECT_EQ(at(dots.left_x, dots.y), dot_black);
    EXPECT_EQ(at(dots.right_x, dots.y), dot_black);
    EXPECT_EQ(at(dots.right_x + dots.radius - 0.6, dots.y), dot_white);  // the halo
    EXPECT_EQ(at(dots.right_x + dots.radius + 1.5, dots.y), gray);
    EXPECT_EQ(at(960, dots.y), gray);
    // Nothing below the dots.
    for (std::size_t i = std::size_t(std::ceil(dots.y + dots.radius) + 1) * 1920; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i], gray) << i;
    // Dots that reach past a small picture's edges are cut, not wrapped.
    std::vector<std::uint32_t> small(8 * 4, gray);
    EXPECT_NO_THROW(draw_convergence_dots({small.data(), 8, 4, 8}, convergence_dots(8, 30, 40)));
}

// From the smallest tile (a 320-wide picture's) to a poster's, on a black
// pattern and a white one: across each dot's middle row, a black run of
// the disc, then on both sides a white run of the halo at least two pixels
// and three quarters of the disc's radius wide, all within the tile's rows.
TEST(ConvergenceDots, HaveAHaloThatStandsOutAtEverySize)
{
    for (const int tile_rows : {20, 40, 71, 240, 1024}) {
        for (const std::uint32_t ground : {dot_black, dot_white}) {
            SCOPED_TRACE(testing::Message() << tile_rows << " tile rows on " << std::hex << ground);
            const int width = tile_rows * 16;
            const double far = tile_rows * 68 / 40.0;
            const ConvergenceDots dots = convergence_dots(width, far, tile_rows);
            std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(tile_rows), ground);
            draw_convergence_dots({pixels.data(), width, tile_rows, width}, dots);
            EXPECT_LE(dots.y + dots.radius, tile_rows);
            const std::uint32_t* row = pixels.data() + std::size_t(dots.y) * std::size_t(width);
            for (const double centre : {dots.left_x, dots.right_x}) {
                int x = int(centre);
                ASSERT_EQ(row[x], dot_black);
                int black = 0, white = 0;
                while (row[x + black] == dot_black)
                    ++black;
                while (row[x + black + white] == dot_white)
                    ++white;
                int white_left = 0, black_left = 0;
                while (row[x - black_left - 1] == dot_black)
                    ++black_left;
                while (row[x - black_left - 1 - white_left] == dot_white)
                    ++white_left;
                const double least = std::max(2.0, 0.75 * dots.black_radius) - 1;  // a pixel lost to rounding
                if (ground == dot_black) {
                    EXPECT_GE(white, least);
                    EXPECT_GE(white_left, least);
                    EXPECT_EQ(row[x + black + white], ground);
                } else {
                    // On white the halo joins the ground: the disc stands alone.
                    EXPECT_GE(white, least);
                }
                EXPECT_NEAR(black + black_left, 2 * dots.black_radius, 1.5);
                EXPECT_GE(2 * dots.black_radius, 4.9);  // never a speck
            }
        }
    }
}

} // namespace

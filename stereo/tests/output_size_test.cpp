/*
 * Tests the limits on an output size and the parsing of its text form. output_size_problem() gives
 * a message for a refused size and nothing for an allowed one; parse_output_size() gives the size,
 * or nothing and a message in its second argument. The messages are matched by parts.
 */
#include "stereo/output_size.h"

#include <gtest/gtest.h>

namespace {

using namespace stereo;

TEST(OutputSize, BoundsAreInclusive)
{
    struct Case {
        std::int64_t width, height;
        bool allowed;
    };
    // Both the sides and the area are limited: 16384 x 4096 is exactly 67108864 pixels, while 8193
    // x 8192 has sides in range but 8192 pixels too many.
    const Case cases[]{
        {640, 480, true},     {320, 1, true},        {16384, 4096, true},  // 2^26 pixels
        {4096, 16384, true},  {319, 480, false},     {16385, 1, false},    {640, 0, false},
        {640, 16385, false},  {16384, 4097, false},  {8193, 8192, false},  {0, 0, false},
        {-640, 480, false},   {100000, 100000, false},
    };
    for (const Case& c : cases) {
        const auto problem = output_size_problem(c.width, c.height);
        EXPECT_EQ(!problem, c.allowed) << c.width << "x" << c.height;
        if (problem) {
            // Each refusal names all three limits, whichever one was broken.
            EXPECT_NE(problem->find("320 to 16384"), std::string::npos) << *problem;
            EXPECT_NE(problem->find("1 to 16384"), std::string::npos) << *problem;
            EXPECT_NE(problem->find("67108864"), std::string::npos) << *problem;
        }
    }
}

TEST(OutputSize, ParsesWidthByHeight)
{
    std::string problem;
    EXPECT_EQ(parse_output_size("3840x2160", problem), (OutputSize{3840, 2160}));
    EXPECT_EQ(parse_output_size("640X480", problem), (OutputSize{640, 480}));
    EXPECT_EQ(parse_output_size("16384x4096", problem), (OutputSize{16384, 4096}));
}

TEST(OutputSize, NamesWhatIsWrongWithAText)
{
    struct Case {
        const char* text;
        const char* named;  // a part of the problem's text
    };
    // Two kinds of failure: 100000x100000 is read as numbers and then refused by the limits, while
    // 99999999999999999999 does not fit 64 bits and counts as malformed text.
    const Case cases[]{
        {"0x0", "0 x 0 is no output size: the width must be 320 to 16384"},
        {"100000x100000", "100000 x 100000 is no output size"},
        {"16384x16384", "at most 67108864 pixels"},
        {"640", "\"640\" is no size: give it as WIDTHxHEIGHT"},
        {"640x480x3", "\"640x480x3\" is no size"},
        {"x480", "is no size"},
        {"640x", "is no size"},
        {"-640x480", "is no size"},
        {"+640x480", "is no size"},
        {" 640x480", "is no size"},
        {"640x 480", "is no size"},
        {"640.0x480", "is no size"},
        {"", "is no size"},
        {"99999999999999999999x1", "is no size"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an earlier message cannot satisfy the search.
        std::string problem;
        EXPECT_FALSE(parse_output_size(c.text, problem)) << c.text;
        EXPECT_NE(problem.find(c.named), std::string::npos) << c.text << ": " << problem;
    }
}

} // namespace

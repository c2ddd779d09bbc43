// Photographs through the real kovrel-convert: a phone's picture turned as
// its EXIF says, as a map and as a pattern, and the large pictures of
// today's cameras fitted in memory that follows the output.
#include "converter_run.h"
#include "depth_maps.h"
#include "encoded_pictures.h"
#include "png_bytes.h"
#include "temp_folder.h"

#include "picture/bmp_writer.h"
#include "picture/orientation.h"
#include "picture/picture_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace converter_testing;
using testing_support::Bytes;
using testing_support::gray_map;
using testing_support::GrayMap;
using testing_support::TempFolder;

// A picture's gray levels (its blue), rows from the top.
GrayMap levels_of(const picture::Raster& picture)
{
    return gray_map(picture.width(), picture.height(), [&](int x, int y) { return std::uint8_t(picture.pixel(x, y)); });
}

class PhotosTest : public ::testing::Test {
protected:
    PhotosTest() { pattern_ = folder_.write("vzor.bmp", picture::encode_bmp(colourful_pattern(60, 40))); }

    std::string write(const std::string& name, const Bytes& bytes) const { return folder_.write(name, bytes); }

    // The converter's picture of the arguments, written as a BMP; the run
    // must succeed and say nothing.
    picture::Raster converted(std::vector<std::string> arguments, std::optional<rlim_t> address_space_limit = {})
    {
        const std::string output = folder_.file("out.bmp");
        arguments.push_back(output);
        ConverterRun run;
        run.arguments = arguments;
        run.address_space_limit = address_space_limit;
        const Outcome outcome = run_converter(run);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        return outcome.status == 0 ? picture::load_picture_file(output) : picture::Raster{};
    }

    TempFolder folder_;
    std::string pattern_;
};

// A JPEG stored 480 x 640 with orientation 6, as a phone held upright
// writes it, is a 640 x 480 map: converted as the window converts the map
// it shows, and fitted the same. A pattern stored upside down with
// orientation 3 gives the stereogram of the pattern as shown.
TEST_F(PhotosTest, APhonesTurnedPictureIsTheOneItShows)
{
    const GrayMap stored = gray_map(480, 640, [](int x, int y) {
        const int dx = x - 240;
        const int dy = y - 400;
        return std::uint8_t(dx * dx + dy * dy < 120 * 120 ? 220 : y / 4);
    });
    const Bytes plain = testing_support::gray_jpeg(stored);
    const std::string turned = write("telefon.jpg", testing_support::with_exif_orientation(plain, 6));
    const picture::Raster shown = picture::oriented(picture::load_picture_file(write("plain.jpg", plain)),
                                                    picture::Orientation::right_top);
    ASSERT_EQ(shown.width(), 640);
    const std::string shown_map = write("shown.bmp", testing_support::gray_bmp(levels_of(shown)));
    const picture::Raster expected = expected_output(pattern_, shown_map);
    EXPECT_EQ(converted({turned, pattern_}), expected);
    EXPECT_EQ(converted({"--fit", turned, pattern_}), converted({"--fit", shown_map, pattern_}));

    const picture::Raster colours = colourful_pattern(60, 40);
    const Bytes stored_pattern = testing_support::jpeg_of(picture::oriented(colours, picture::Orientation::bottom_right));
    const std::string pattern = write("vzor-obraceny.jpg", testing_support::with_exif_orientation(stored_pattern, 3, true));
    const std::string pattern_shown = write("vzor-ukazany.bmp", picture::encode_bmp(picture::load_picture_file(pattern)));
    EXPECT_EQ(picture::load_picture_file(pattern).width(), 60);
    EXPECT_EQ(converted({shown_map, pattern}), expected_output(pattern_shown, shown_map));
}

// 24 MP and 48 MP photographs, more pixels than a picture decoded whole may
// have, are taken as maps and fitted to 1920 x 1080 from their reduced
// decode (a half and a quarter), in an address space of three of the
// output's rasters and 16 MiB: the picture as a map of the fitted levels
// at the output's own size gives.
TEST_F(PhotosTest, CamerasPhotographsAreFittedInMemoryThatFollowsTheOutput)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers reserve more address space than the limit gives.
    const std::optional<rlim_t> address_space_limit;
#else
    const std::optional<rlim_t> address_space_limit = rlim_t{3} * 1920 * 1080 * 4 + (rlim_t{16} << 20);
#endif
    const struct {
        int width, height;
        int fitted_width;  // at a height of 1080
    } photos[]{{6000, 4000, 1620}, {8000, 6000, 1440}};
    for (const auto& photo : photos) {
        SCOPED_TRACE(std::to_string(photo.width) + " x " + std::to_string(photo.height));
        // Near on the left half, far on the right: flat blocks, which every
        // reduction keeps exactly, and halves that the fit keeps whole.
        const GrayMap map = gray_map(photo.width, photo.height, [&](int x, int) { return std::uint8_t(x < photo.width / 2 ? 200 : 50); });
        const std::string jpeg = write("foto.jpg", testing_support::gray_jpeg(map, 90));
        const int left = (1920 - photo.fitted_width) / 2;
        const GrayMap fitted = gray_map(1920, 1080, [&](int x, int) {
            return std::uint8_t(x < left || x >= left + photo.fitted_width ? 0 : x < left + photo.fitted_width / 2 ? 200 : 50);
        });
        const std::string fitted_png = write("fitted.png", testing_support::gray_png(fitted.levels, 1920, 1080, 8));
        const picture::Raster expected = converted({"--size", "1920x1080", fitted_png, pattern_});
        ASSERT_EQ(expected.width(), 1920);
        EXPECT_EQ(converted({"-j", "1", "--size", "1920x1080", jpeg, pattern_}, address_space_limit), expected);
    }
}

// A photograph as a pattern under --scale-pattern is decoded at no more
// than its tile wants (an eighth here): the stereogram is the one of the
// whole decode scaled to the tile, within rounding.
TEST_F(PhotosTest, APhotographScaledToTheTileIsDecodedReduced)
{
    picture::Raster photo = picture::Raster::unset(2400, 1600);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.set_pixel(x, y, 0xFF000000u | std::uint32_t(std::lround(127 + 100 * std::sin(x * 0.003))) << 16
                                      | std::uint32_t(std::lround(127 + 100 * std::cos(y * 0.004))) << 8 | 0x80u);
    const std::string jpeg = write("foto.jpg", testing_support::jpeg_of(photo, testing_support::JpegKind::colour, 95));
    const std::string whole = write("foto.bmp", picture::encode_bmp(picture::load_picture_file(jpeg)));
    const std::string map = write("hloubka.bmp", testing_support::sample_depth_map());
    const picture::Raster reduced = converted({"--scale-pattern", map, jpeg});
    const picture::Raster expected = converted({"--scale-pattern", map, whole});
    ASSERT_EQ(reduced.width(), expected.width());
    int most = 0;
    for (int y = 0; y < reduced.height(); ++y)
        for (int x = 0; x < reduced.width(); ++x)
            for (const int shift : {0, 8, 16})
                most = std::max(most, std::abs(int(reduced.pixel(x, y) >> shift & 0xFF) - int(expected.pixel(x, y) >> shift & 0xFF)));
    EXPECT_LE(most, 1);
    EXPECT_NE(reduced, expected);  // not the whole decode's, though: its rounding is its own
}

} // namespace

// The far plane's separation as the status bar gives it: pixels as the
// renderers draw them, millimetres at the chosen density or the screen's.
#include "studio/far_plane.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <optional>

namespace {

using kovrel::studio::far_plane;

// Feeds far_plane a picture size, the rendering, an optional chosen density and the screen's
// density, and checks the separation that comes back; a second test turns such results into the
// status bar's sentence. Classic, and symmetric with no density chosen, take 0.10625 of the width:
// 640 gives 68, and 4032 gives 428 because classic keeps whole pixels. Symmetric at a chosen
// density takes 1.25 inches instead, so 92 pixels per inch gives 115.
TEST(FarPlane, InPixelsAndMillimetres)
{
    struct Case {
        const char* name;
        stereo::OutputSize size;
        bool symmetric;
        std::optional<int> dpi;
        double screen_dpi;
        double pixels;
        double millimetres;
        // True when the screen's density gave the millimetres, which holds for classic even with a
        // density chosen.
        bool screens;
        // The limit is 63.5 mm: 408 px is 64.8 mm at 160 pixels per inch, but 63.2 mm at 164.
        bool too_wide;
    };
    const Case cases[] = {
        {"classic 640", {640, 480}, false, {}, 96, 68, 68 / 96.0 * 25.4, true, false},
        {"a phone's photo, classic", {4032, 3024}, false, {}, 96, 428, 428 / 96.0 * 25.4, true, true},
        {"classic ignores the density chosen", {4032, 3024}, false, 300, 96, 428, 428 / 96.0 * 25.4, true, true},
        {"symmetric by the width", {1920, 1080}, true, {}, 92, 204, 204 / 92.0 * 25.4, true, false},
        {"symmetric at 92", {1920, 1080}, true, 92, 200, 115, 31.75, false, false},
        {"symmetric 4K on a dense screen", {3840, 2160}, true, {}, 160, 408, 408 / 160.0 * 25.4, true, true},
        {"just under the eyes", {3840, 2160}, false, {}, 164, 408, 408 / 164.0 * 25.4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto far = far_plane(c.size, c.symmetric, c.dpi, c.screen_dpi);
        ASSERT_TRUE(far);
        EXPECT_DOUBLE_EQ(far->pixels, c.pixels);
        EXPECT_NEAR(far->millimetres, c.millimetres, 1e-9);
        EXPECT_EQ(far->screens_density, c.screens);
        EXPECT_EQ(far->too_wide, c.too_wide);
    }
    EXPECT_FALSE(far_plane({100, 100}, false, {}, 96)) << "a size the converter refuses";
    EXPECT_FALSE(far_plane({640, 480}, false, {}, 0)) << "a screen of unknown density";
}

TEST(FarPlane, SaysItAndWarnsWhenTooWide)
{
    // The expected sentences have a decimal point, so the machine's own locale must not shape the
    // numbers.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(kovrel::studio::far_plane_text(*far_plane({640, 480}, false, {}, 96)),
              "Far plane 68 px apart, 18.0 mm at the screen's 96 pixels per inch");
    EXPECT_EQ(kovrel::studio::far_plane_text(*far_plane({4032, 3024}, false, {}, 96)),
              "Far plane 428 px apart, 113.2 mm at the screen's 96 pixels per inch"
              " — wider than the eyes' 63.5 mm: hard to fuse");
    EXPECT_EQ(kovrel::studio::far_plane_text(*far_plane({1000, 600}, true, 300, 96)),
              "Far plane 375 px apart, 31.8 mm at 300 pixels per inch");
    EXPECT_EQ(kovrel::studio::far_plane_text(*far_plane({1000, 600}, true, {}, 96)),
              "Far plane 106.3 px apart, 28.1 mm at the screen's 96 pixels per inch");
    // The default locale belongs to the whole process, so later tests get the system's again.
    QLocale::setDefault(QLocale::system());
}

} // namespace

// The names of the studio's exports: the one suggested, and what an
// animation needs.
#include "studio/export_names.h"

#include <gtest/gtest.h>

namespace {

// Checks the naming rules without a window: the path suggested for an export, the complaint about
// an animation's name or frame count, and the table of animation types. An empty complaint means
// the export may go on. The table is also checked against the converter's own reading of each
// suffix.
TEST(ExportNames, TheMapsNameIsSuggested)
{
    using kovrel::studio::suggested_export_name;
    EXPECT_EQ(suggested_export_name("/maps/torus.bmp", "/out", ".png"), "/out/torus.png");
    EXPECT_EQ(suggested_export_name("/maps/torus.bmp", "", ".png"), "/maps/torus.png");
    // Only the last suffix gives way, so ".depth" stays.
    EXPECT_EQ(suggested_export_name("/maps/0001.depth.png", "/out", ".gif"), "/out/0001.depth.gif");
    // A leading dot begins a name, not a suffix, so nothing is cut off.
    EXPECT_EQ(suggested_export_name("/maps/.hidden", "/out", ".png"), "/out/.hidden.png");
}

TEST(ExportNames, AnAnimationIsAGifAWebpOrAVideoOfTwoFramesAtLeast)
{
    using kovrel::studio::animation_export_problem;
    EXPECT_EQ(animation_export_problem("clip.gif", 2), "");
    EXPECT_EQ(animation_export_problem("clip.WEBP", 30), "");
    for (const char* video : {"clip.mkv", "clip.MP4", "clip.webm"})
        EXPECT_EQ(animation_export_problem(video, 30), "") << video;
    // A video read but not written.
    EXPECT_EQ(animation_export_problem("/v/clip.avi", 30),
              "clip.avi is no animation's name: an animation is exported as .gif, .webp, .mkv, .mp4 or .webm.");
    EXPECT_FALSE(animation_export_problem("clip.png", 30).isEmpty());
    EXPECT_FALSE(animation_export_problem("clip", 30).isEmpty());
    // The name is good here; the single frame is what is refused.
    EXPECT_EQ(animation_export_problem("clip.gif", 1),
              "An animation needs two depth maps at least, its frames: open them together.");
}

TEST(ExportNames, ExportAnimationOffersTheAnimatedPicturesAndTheVideos)
{
    QStringList filters;
    QStringList suffixes;
    for (const kovrel::studio::AnimationType& type : kovrel::studio::animation_types()) {
        filters.append(type.filter);
        suffixes.append(type.suffix);
        // With no format given, the suffix alone decides.
        EXPECT_EQ(kovrel::convert::animation_format("clip." + type.suffix.toStdString(), std::nullopt), type.format);
    }
    EXPECT_EQ(filters, (QStringList{"GIF animation (*.gif)", "WebP animation (*.webp)", "FFV1 video (*.mkv)",
                                    "H.264 video (*.mp4)", "VP9 video (*.webm)"}));
    EXPECT_EQ(suffixes, (QStringList{"gif", "webp", "mkv", "mp4", "webm"}));
}

} // namespace

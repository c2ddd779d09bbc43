// Depth maps as frames: picture files and videos side by side, a video's
// frames decoded once in order whichever thread asks, and a steady
// animation's anchors made in order.
#include "depth_maps.h"
#include "ffmpeg_tool.h"
#include "temp_folder.h"

#include "convert/depth_frames.h"
#include "picture/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

using namespace kovrel::convert;
using testing_support::Bytes;
using testing_support::TempFolder;

// A gray16 FFV1 video of `count` frames, each a level that rises with x and
// the frame, so that every frame is told apart.
std::string gray16_video(const TempFolder& folder, const std::string& name, int width, int height, int count)
{
    Bytes raw;
    for (int frame = 0; frame < count; ++frame) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint16_t level = std::uint16_t(x * 150 + frame * 1000 + y * 3);
                raw.push_back(std::uint8_t(level & 0xFF));
                raw.push_back(std::uint8_t(level >> 8));
            }
        }
    }
    const std::string file = folder.file(name);
    testing_support::encode_raw_video(file, raw, "gray16le", width, height, "30000/1001", {"-c:v", "ffv1"});
    return file;
}

PictureSettings fitted(int width, int height)
{
    PictureSettings settings;
    settings.fit = true;
    settings.size = stereo::OutputSize{width, height};
    settings.random_dot_seed = 1;
    return settings;
}

TEST(DepthFrames, AVideoIsItsFramesBesidePictureFiles)
{
    TempFolder folder;
    const std::string map = folder.write("still.bmp", testing_support::gray_bmp(testing_support::gray_map(
                                                          320, 48, [](int x, int) { return std::uint8_t(x / 2); })));
    const std::string clip = gray16_video(folder, "clip.mkv", 320, 48, 3);
    const DepthFrames frames({map, clip, map});
    ASSERT_EQ(frames.frames().size(), 5u);
    EXPECT_TRUE(frames.has_video());
    EXPECT_EQ(frames.video_rate(), (video::Rate{30000, 1001}));
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(frames.frames()[i].video_frame, i == 0 || i == 4 ? std::nullopt : std::optional<std::int64_t>(i - 1));

    // At its own size a frame's levels are its 16-bit levels rounded, as a
    // 16-bit PNG's are.
    const StereogramMaker maker(fitted(320, 48), std::nullopt);
    std::vector<std::string> notes;
    for (std::size_t i = 1; i <= 3; ++i) {
        const stereo::DepthLevels levels = frames.levels(i, maker, notes);
        ASSERT_EQ(levels.width, 320);
        for (int x : {0, 17, 319}) {
            const int level16 = x * 150 + int(i - 1) * 1000 + 5 * 3;
            EXPECT_EQ(levels.row(5)[x], (level16 + 128) / 257) << "frame " << i << ", x " << x;
        }
    }
    EXPECT_EQ(frames.levels(0, maker, notes).row(0)[10], 5);
}

TEST(DepthFrames, FramesAskedForOutOfOrderOnThreadsAreEachTheirOwn)
{
    TempFolder folder;
    const std::string clip = gray16_video(folder, "clip.mkv", 320, 16, 12);
    const DepthFrames frames({clip});
    const StereogramMaker maker(fitted(320, 16), std::nullopt);
    std::vector<stereo::DepthLevels> got(12);
    std::vector<std::thread> threads;
    // Later frames first: they wait for nothing but the decoder.
    for (int i = 11; i >= 0; --i) {
        threads.emplace_back([&, i] {
            std::vector<std::string> notes;
            got[std::size_t(i)] = frames.levels(std::size_t(i), maker, notes);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].row(0)[0], (int(i) * 1000 + 128) / 257) << i;
}

TEST(DepthFrames, ABrokenVideoIsOneFrameThatFails)
{
    TempFolder folder;
    const std::string clip = gray16_video(folder, "clip.mkv", 32, 16, 4);
    Bytes cut = testing_support::read_bytes(clip);
    cut.resize(40);  // the header alone, cut
    const std::string broken = folder.write("broken.mkv", cut);
    const DepthFrames frames({broken});
    ASSERT_EQ(frames.frames().size(), 1u);
    const StereogramMaker maker(fitted(320, 16), std::nullopt);
    std::vector<std::string> notes;
    EXPECT_THROW(frames.levels(0, maker, notes), picture::EUnsuitablePicture);
    // A file that cannot be opened is no video: it fails as a picture does, later.
    const DepthFrames missing({folder.file("missing.mkv")});
    EXPECT_FALSE(missing.has_video());
    EXPECT_FALSE(is_depth_video(folder.path().string()));
}

TEST(SteadyChain, MakesEachFramesAnchorsAfterTheLastOnes)
{
    const stereo::SymmetricGeometry g = stereo::symmetric_geometry({320, 2});
    stereo::DepthLevels still{320, 2, std::vector<std::uint8_t>(640, 0)};
    stereo::DepthLevels moved = still;
    std::fill_n(moved.samples.begin(), 200, std::uint8_t{90});  // row 0, from the left
    // Asked for out of order, on threads: frame 2's wait for frame 1's.
    SteadyChain chain(g);
    std::vector<std::vector<int>> anchors(3);
    std::thread second([&] { anchors[2] = chain.anchors(2, still); });
    std::thread first([&] { anchors[1] = chain.anchors(1, moved); });
    anchors[0] = chain.anchors(0, still);
    first.join();
    second.join();
    EXPECT_EQ(anchors[0], stereo::steady_anchors(g, nullptr, still, {}));
    EXPECT_EQ(anchors[1], stereo::steady_anchors(g, &still, moved, anchors[0]));
    EXPECT_EQ(anchors[2], stereo::steady_anchors(g, &moved, still, anchors[1]));

    // A frame that fails lets those after it go.
    SteadyChain broken(g);
    std::thread after([&] { EXPECT_THROW(broken.anchors(1, still), std::runtime_error); });
    broken.fail(0);
    after.join();
}

} // namespace

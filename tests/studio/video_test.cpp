// Depth videos in the studio: a video opened is the sequence of its frames,
// each shown as kovrel-convert draws it in a batch, and Export Animation
// writes the videos kovrel-convert writes.
#include "ffmpeg_tool.h"
#include "studio_fixture.h"

#include "studio/options_panel.h"

#include <QCheckBox>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <filesystem>
#include <functional>

namespace testing_support {
namespace {

using kovrel::studio::StudioWindow;

constexpr int video_width = 200;
constexpr int video_height = 150;
// The tests also spell this count out: "Frame 1 of 4", the first frame's number from 0 and the
// batch's from 1, and picture names with five zeros before a single digit. Another value needs
// those changed too, and one above 9 breaks the names.
constexpr int video_frames = 4;

class VideoTest : public StudioTest {
protected:
    VideoTest()
    {
        // A disc that moves right over a slope, frame by frame.
        Bytes raw;
        // The frames are laid end to end, one byte a pixel, rows from the top: 200 x 150 x 4 =
        // 120000 bytes in all, the layout that "gray" and the two sizes tell the encoder.
        for (int frame = 0; frame < video_frames; ++frame) {
            for (int y = 0; y < video_height; ++y) {
                for (int x = 0; x < video_width; ++x) {
                    // The disc's centre goes through x = 50, 80, 110 and 140 with a radius of 35,
                    // so it stays inside the 200 columns and no two frames are alike. A frame
                    // shown in place of another therefore fails the comparison.
                    const int dx = x - 50 - 30 * frame, dy = y - 75;
                    raw.push_back(dx * dx + dy * dy < 35 * 35 ? std::uint8_t(210) : std::uint8_t(x / 2));
                }
            }
        }
        video = folder.folder().file("clip.mkv");
        // FFV1 is lossless, so the coding itself changes no depth level, and pictures drawn from
        // the decoded frames can be compared pixel for pixel.
        encode_raw_video(video, raw, "gray", video_width, video_height, "25", {"-c:v", "ffv1"});
    }

    // kovrel-convert's batch of the depth maps into a folder: its pictures'
    // names are the video's with the frame's number from 1 (clip_000003.png).
    std::string converter_batch(const QStringList& options, const QStringList& depth_maps, const QString& name)
    {
        // Each call within a test needs a name of its own, since the pictures of every batch of
        // the clip have the same file names.
        const QString out = folder.filePath(name);
        QDir().mkpath(out);
        // The pattern is passed here and not in the options, so a test has to open the same
        // pattern in its window before comparing.
        const ConverterRun run =
            run_converter(QStringList{"-q", "--format", "png", "-p", QString::fromStdString(pattern), "-o", out}
                          + options + depth_maps);
        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        return out.toStdString();
    }

    // Looked up by object name in the window open now. The pointer dies with that window, so it is
    // fetched again after each open_window().
    QSlider* frame_slider() const { return window->findChild<QSlider*>("frame"); }

    // The stem "clip" gives the batch's pictures their names, and the full file name appears in
    // the window's title.
    std::string video;
};

TEST_F(VideoTest, AVideoOpenedIsTheSequenceOfItsFramesEachAsTheConvertersBatchDrawsIt)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(video)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(frame_slider()->maximum(), video_frames - 1);
    EXPECT_TRUE(frame_slider()->isEnabled());
    EXPECT_TRUE(window->findChild<QPushButton*>("exportAnimation")->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("clip.mkv \u2013 Kovrel Studio"));
    // No command writes one frame of a video.
    EXPECT_FALSE(window->findChild<QAction*>("copyCommandLine")->isEnabled());
    // The window chose the preview's size itself, so the batch is told to draw at that same size;
    // otherwise no picture could be equal. The size can be read only once a picture is shown,
    // hence after the wait.
    const QString size = QStringLiteral("%1x%2").arg(shown_picture().width()).arg(shown_picture().height());
    const std::string batch = converter_batch({"--size", size}, {QString::fromStdString(video)}, "batch");
    // Forward, and back to a frame before the one decoded last.
    for (const int frame : {0, 2, 3, 1}) {
        SCOPED_TRACE(frame);
        // The slider counts from 0 and the batch's files from 1: value 2 is compared with
        // clip_000003.png.
        frame_slider()->setValue(frame);
        ASSERT_TRUE(wait_for_preview());
        EXPECT_TRUE(shown_picture()
                    == picture::load_picture_file(batch + "/clip_00000" + std::to_string(frame + 1) + ".png"));
    }
    // An option changed draws the frame shown again, from the same levels.
    window->findChild<QCheckBox*>("invert")->setChecked(true);
    ASSERT_TRUE(wait_for_preview());
    const std::string inverted =
        converter_batch({"--size", size, "--invert"}, {QString::fromStdString(video)}, "inverted");
    // The loop above ended on slider value 1, so the frame drawn again is the second,
    // clip_000002.png.
    EXPECT_TRUE(shown_picture() == picture::load_picture_file(inverted + "/clip_000002.png"));
}

TEST_F(VideoTest, PlayStepsThroughTheVideosFramesInThePreviewUntilPause)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(video)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(window->findChild<QLabel*>("frameNumber")->text(), "Frame 1 of 4");
    // At 50 frames a second a frame lasts 20 ms, which makes a full round of the clip short.
    window->findChild<QSpinBox*>("fps")->setValue(50);
    auto* play = window->findChild<QPushButton*>("play");
    ASSERT_TRUE(play->isEnabled());
    play->click();
    EXPECT_EQ(play->text(), "Pause");
    // Every frame shown in turn, round to the first again.
    QList<int> shown;
    // Polls the picture shown and notes a frame only when it differs from the last one noted. Six
    // entries out of four possible frames, with no neighbours alike, mean that playing came back
    // to a frame it had already shown, as in 0, 1, 2, 3, 0, 1.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (window->shown() && window->shown()->recipe.video_frame
                && (shown.isEmpty() || shown.back() != int(*window->shown()->recipe.video_frame)))
                shown.append(int(*window->shown()->recipe.video_frame));
            return shown.size() >= 6;
        },
        20000));
    for (int frame = 0; frame < video_frames; ++frame)
        EXPECT_TRUE(shown.contains(frame)) << frame;
    play->click();
    EXPECT_EQ(play->text(), "Play");
    ASSERT_TRUE(wait_for_preview());
    // Read after the preview has settled. The 100 ms that follow are five frames' time at 50 a
    // second, enough for the slider to move if playing went on.
    const int at = frame_slider()->value();
    QTest::qWait(100);
    EXPECT_EQ(frame_slider()->value(), at);
    EXPECT_EQ(window->findChild<QLabel*>("frameNumber")->text(), QStringLiteral("Frame %1 of 4").arg(at + 1));
}

TEST_F(VideoTest, AVideoBesidePicturesIsFramesAmongTheirsAtTheFirstOnesSize)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map), bytes_of(video), bytes_of(other_map)});
    ASSERT_TRUE(wait_for_preview());
    // Slider values: 0 is the first map, 1 to 4 the video's frames, 5 the other map. Value 3 is
    // thus the video's frame 2 counted from 0, clip_000003.png in the batch.
    EXPECT_EQ(frame_slider()->maximum(), 1 + video_frames);
    frame_slider()->setValue(3);  // the video's third frame
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("clip.mkv \u2013 Kovrel Studio"));
    // 500x300 is the size of the map opened first; the video's own frames are 200 x 150.
    const std::string batch = converter_batch({"--size", "500x300"}, {QString::fromStdString(video)}, "batch");
    EXPECT_TRUE(shown_picture() == picture::load_picture_file(batch + "/clip_000003.png"));
    frame_slider()->setValue(1 + video_frames);
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture() == converter_picture({"--size", "500x300"}, other_map, pattern));
}

TEST_F(VideoTest, AFileThatIsNoVideoUnderAVideosNameFailsAndTheWindowGoesBack)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    // A depth map has to be open and shown before the failure, or there would be nothing to go
    // back to.
    ASSERT_TRUE(wait_for_preview());
    // Matroska's first bytes, then nothing a decoder takes.
    const std::string broken =
        folder.folder().write("broken.mkv", Bytes{0x1A, 0x45, 0xDF, 0xA3, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                  0x1F, 0x42, 0x86, 0x81, 0x01});
    ModalAnswers answers;
    // Arranged before the file is opened, so that the answer is ready whenever the box appears.
    answers.acknowledge_box();
    window->open_depth_maps({bytes_of(broken)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.boxes().empty(); }, 20000));
    EXPECT_TRUE(answers.boxes()[0].text.contains("broken.mkv")) << answers.boxes()[0].text.toStdString();
    EXPECT_EQ(window->depth_maps(), QList<QByteArray>{bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
}

struct VideoExportCase {
    const char* file;
    // These options and `set` have to ask for the same thing, one of the converter and the other
    // of the window.
    QStringList converter_options;
    // Does nothing by default, because the loop calls it for each case and an empty std::function
    // would throw.
    std::function<void(StudioWindow&)> set = [](StudioWindow&) {};
    // Lossless: the frames decoded are the batch's pictures exactly.
    bool exact = true;
};

TEST_F(VideoTest, ExportAnimationWritesTheVideosTheConverterWrites)
{
    const std::vector<VideoExportCase> cases = {
        {"plain.mkv", {}},
        {"lossless.mp4", {"--crf", "0"}, [](StudioWindow& w) { w.findChild<QSpinBox*>("videoQuality")->setValue(0); }},
        {"lossy.webm", {"--crf", "40"}, [](StudioWindow& w) { w.findChild<QSpinBox*>("videoQuality")->setValue(40); },
         false},
        {"steady.mkv", {"--symmetric", "--steady"},
         [](StudioWindow& w) {
             auto* steady = w.findChild<QCheckBox*>("steady");
             EXPECT_FALSE(steady->isEnabled());  // only with the symmetric rendering
             // Set first, since the steady box stays disabled until the symmetric rendering is on.
             w.findChild<QCheckBox*>("symmetric")->setChecked(true);
             EXPECT_TRUE(steady->isEnabled());
             steady->setChecked(true);
         }},
    };
    for (const VideoExportCase& export_case : cases) {
        SCOPED_TRACE(export_case.file);
        open_window();
        window->open_pattern(bytes_of(pattern));
        window->open_depth_maps({bytes_of(video)});
        export_case.set(*window);
        ASSERT_TRUE(wait_for_preview());
        const QString size = QStringLiteral("%1x%2").arg(shown_picture().width()).arg(shown_picture().height());
        const QString fps = QString::number(window->findChild<QSpinBox*>("fps")->value());
        // Made before the export starts. Its wait() counts signals that arrive while it waits, so
        // the export has to end from the event loop, after export_animation_to() has returned.
        QSignalSpy ended(window.get(), &StudioWindow::animation_export_ended);
        const std::string exported = folder.folder().file(std::string("studio-") + export_case.file);
        window->export_animation_to(bytes_of(exported));
        ASSERT_TRUE(ended.wait(60000));
        ASSERT_TRUE(std::filesystem::exists(exported));

        const std::string converted = folder.folder().file(std::string("convert-") + export_case.file);
        const ConverterRun run = run_converter(QStringList{"-q", "--size", size, "--fps", fps, "--animate",
                                                           QString::fromStdString(converted), "-p",
                                                           QString::fromStdString(pattern)}
                                               + export_case.converter_options + QStringList{QString::fromStdString(video)});
        ASSERT_EQ(run.exit_code, 0) << run.standard_error;
        // Frames compared decoded: two runs of the converter itself write
        // Matroska files that differ in a few bytes of the container.
        const Bytes studio_frames = decode_raw_video(exported, "bgra");
        // Holds for the lossy case too: both programs have to encode alike, whatever the coding
        // loses.
        EXPECT_EQ(studio_frames, decode_raw_video(converted, "bgra"));
        if (export_case.exact) {
            // Every frame's pixels as the batch draws them.
            QStringList batch_options{"--size", size};
            // --steady is left out on purpose: the batch gives the symmetric frames without it,
            // for the check below that steadying changed something.
            if (std::string(export_case.file).starts_with("steady"))
                batch_options << "--symmetric";
            const std::string batch =
                converter_batch(batch_options, {QString::fromStdString(video)}, QString("batch-") + export_case.file);
            if (!std::string(export_case.file).starts_with("steady")) {
                Bytes pictures;
                for (int frame = 1; frame <= video_frames; ++frame) {
                    const picture::Raster picture =
                        picture::load_picture_file(batch + "/clip_00000" + std::to_string(frame) + ".png");
                    // Four bytes a pixel as they lie in memory, to match the "bgra" frames decoded
                    // above.
                    const auto* first = reinterpret_cast<const std::uint8_t*>(picture.data());
                    pictures.insert(pictures.end(), first, first + picture.pixel_count() * 4);
                }
                EXPECT_EQ(studio_frames.size(), pictures.size());
                EXPECT_TRUE(studio_frames == pictures);
            } else {
                // Not the plain frames.
                const picture::Raster first = picture::load_picture_file(batch + "/clip_000001.png");
                const std::size_t frame_bytes = first.pixel_count() * 4;
                // Checked first, so that the inequality below means different pixels and not
                // merely a different length.
                ASSERT_EQ(studio_frames.size(), frame_bytes * video_frames);
                Bytes plain;
                for (int frame = 1; frame <= video_frames; ++frame) {
                    const picture::Raster picture =
                        picture::load_picture_file(batch + "/clip_00000" + std::to_string(frame) + ".png");
                    const auto* start = reinterpret_cast<const std::uint8_t*>(picture.data());
                    plain.insert(plain.end(), start, start + frame_bytes);
                }
                EXPECT_FALSE(plain == studio_frames);
            }
        }
        // open_window() builds the new window before it lets go of the old one; without this, two
        // would exist at once in the next case.
        window.reset();
    }
}

} // namespace
} // namespace testing_support

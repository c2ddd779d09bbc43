// The preview through the real window: each option gives the picture that
// kovrel-convert makes with that option, only the latest settings' picture
// is ever shown, and the view draws it scaled to fit or pixel for pixel.
#include "studio_fixture.h"

#include "convert/fitted_map.h"
#include "studio/preview_view.h"
#include "studio/render_queue.h"


#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>

#include <filesystem>
#include <functional>

namespace testing_support {
namespace {

using kovrel::studio::PreviewView;
using kovrel::studio::SizeChoice;

// Finds the item by its SizeChoice value and not by its place, so the order of the box may change.
// A choice the box does not have gives index -1, which leaves no size chosen.
void choose_size(kovrel::studio::StudioWindow& window, SizeChoice choice)
{
    auto* size = window.findChild<QComboBox*>("size");
    size->setCurrentIndex(size->findData(int(choice)));
}

// One step of a test that keeps the same window throughout: change is applied on top of all the
// steps before it, and the picture is then compared with the converter's.
struct OptionCase {
    const char* name;
    std::function<void(kovrel::studio::StudioWindow&)> change;
    // The complete list for the state reached so far, not just what this step adds. With
    // random_dots set, the converter is given no pattern.
    QStringList converter_options;  // besides --size
    bool random_dots = false;
};

class PreviewTest : public StudioTest {};

TEST_F(PreviewTest, EachOptionShowsTheConvertersPictureForIt)
{
    // A click toggles the box, so using the same name twice turns the option on and then off
    // again. That is why "--invert" is gone from the options at "invert off".
    const auto check = [](const char* name) {
        return [name](kovrel::studio::StudioWindow& shown) { shown.findChild<QCheckBox*>(name)->click(); };
    };
    // Each case changes one thing more than the one before it; the options
    // given to the converter are all of those changed so far.
    const std::vector<OptionCase> cases = {
        {"as the depth map", [](auto&) {}, {"--size", "500x300"}},
        {"invert", check("invert"), {"--size", "500x300", "--invert"}},
        {"smooth", check("smooth"), {"--size", "500x300", "--invert", "--smooth"}},
        {"640 x 480, aspect kept", [](auto& w) { choose_size(w, SizeChoice::vga); },
         {"--size", "640x480", "--invert", "--smooth"}},
        {"stretch", check("stretch"), {"--size", "640x480", "--invert", "--smooth", "--fit=stretch"}},
        {"invert off", check("invert"), {"--size", "640x480", "--smooth", "--fit=stretch"}},
        {"custom size",
         [](auto& w) {
             // The custom size is chosen before its numbers are set, so that width and height are
             // the ones the window goes by.
             choose_size(w, SizeChoice::custom);
             w.template findChild<QSpinBox*>("width")->setValue(900);
             w.template findChild<QSpinBox*>("height")->setValue(333);
         },
         {"--size", "900x333", "--smooth", "--fit=stretch"}},
        {"random dots", check("randomDots"), {"--size", "900x333", "--smooth", "--fit=stretch", "--random-dot=1"},
         true},
        {"seed", [](auto& w) { w.template findChild<QSpinBox*>("seed")->setValue(2147483647); },
         {"--size", "900x333", "--smooth", "--fit=stretch", "--random-dot=2147483647"}, true},
    };
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    // Starts without a picture, so the first case, which changes nothing, still differs from it.
    picture::Raster before;
    for (const OptionCase& option : cases) {
        SCOPED_TRACE(option.name);
        option.change(*window);
        ASSERT_TRUE(wait_for_preview());
        // The same map and options go through the converter, with the pattern left out for random
        // dots, so the two pictures must agree in every pixel.
        const picture::Raster expected = converter_picture(
            option.converter_options, map, option.random_dots ? std::nullopt : std::optional(pattern));
        EXPECT_TRUE(shown_picture() == expected);
        // Without this, an option that both the window and the converter ignored would pass the
        // comparison above.
        EXPECT_FALSE(shown_picture() == before) << "the option changed nothing";
        // The image drawn holds the same pixels.
        const QImage& image = window->preview()->image();
        // The width must agree before the pixel is read at the expected position. The last pixel
        // is a telling one, as a wrong size or row length would move it.
        ASSERT_EQ(image.width(), expected.width());
        EXPECT_EQ(image.pixel(expected.width() - 1, expected.height() - 1),
                  expected.pixel(expected.width() - 1, expected.height() - 1));
        before = shown_picture();
    }
}

TEST_F(PreviewTest, TheSymmetricOptionsShowTheConvertersPictureForThem)
{
    // The click toggles here too: the second "symmetric" goes back to the classic rendering, and
    // the second "randomDots" brings the pattern back.
    const auto check = [](const char* name) {
        return [name](kovrel::studio::StudioWindow& w) { w.findChild<QCheckBox*>(name)->click(); };
    };
    // Sets a number and leaves it there for the later steps. At 0 the pixels per inch go by the
    // width, and the converter is then given no "--dpi". In the classic steps "--oversample" is
    // left out as well, although the box still holds 2.
    const auto spin = [](const char* name, int value) {
        return [name, value](kovrel::studio::StudioWindow& w) { w.findChild<QSpinBox*>(name)->setValue(value); };
    };
    // As above: each case adds to the ones before it.
    const std::vector<OptionCase> cases = {
        {"symmetric", check("symmetric"), {"--size", "500x300", "--symmetric"}},
        {"oversampling 2", spin("oversampling", 2), {"--size", "500x300", "--symmetric", "--oversample", "2"}},
        {"96 pixels per inch", spin("pixelsPerInch", 96),
         {"--size", "500x300", "--symmetric", "--oversample", "2", "--dpi", "96"}},
        {"convergence dots", check("convergenceDots"),
         {"--size", "500x300", "--symmetric", "--oversample", "2", "--dpi", "96", "--dots"}},
        {"scale pattern", check("scalePattern"),
         {"--size", "500x300", "--symmetric", "--oversample", "2", "--dpi", "96", "--dots", "--scale-pattern"}},
        {"300 pixels per inch, the scaled tile made again", spin("pixelsPerInch", 300),
         {"--size", "500x300", "--symmetric", "--oversample", "2", "--dpi", "300", "--dots", "--scale-pattern"}},
        {"by width again", spin("pixelsPerInch", 0),
         {"--size", "500x300", "--symmetric", "--oversample", "2", "--dots", "--scale-pattern"}},
        {"invert, the tile kept", check("invert"),
         {"--size", "500x300", "--symmetric", "--oversample", "2", "--dots", "--scale-pattern", "--invert"}},
        {"random dots", check("randomDots"),
         {"--size", "500x300", "--symmetric", "--oversample", "2", "--dots", "--invert", "--random-dot=1"}, true},
        {"classic rendering with the dots", check("symmetric"), {"--size", "500x300", "--dots", "--invert", "--random-dot=1"},
         true},
        {"the pattern again, scaled, classic", check("randomDots"),
         {"--size", "500x300", "--dots", "--invert", "--scale-pattern"}},
        {"the pattern's top-left block", check("scalePattern"), {"--size", "500x300", "--dots", "--invert"}},
    };
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    // Waited for here because the first case already changes something, so before has to hold the
    // plain classic picture.
    ASSERT_TRUE(wait_for_preview());
    picture::Raster before = shown_picture();
    for (const OptionCase& option : cases) {
        SCOPED_TRACE(option.name);
        option.change(*window);
        ASSERT_TRUE(wait_for_preview());
        // The scale pattern box stays checked while random dots are shown, but "--scale-pattern"
        // is left out there. It comes back with the pattern without another click.
        const picture::Raster expected = converter_picture(
            option.converter_options, map, option.random_dots ? std::nullopt : std::optional(pattern));
        EXPECT_TRUE(shown_picture() == expected);
        EXPECT_FALSE(shown_picture() == before) << "the option changed nothing";
        before = shown_picture();
    }
}

// Both numbers can be entered while they have no effect. They are kept, and count as soon as
// symmetric rendering is turned on.
TEST_F(PreviewTest, OversamplingAndPixelsPerInchWaitForSymmetricRendering)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    // Set while the symmetric rendering is off, they change nothing yet.
    window->findChild<QSpinBox*>("oversampling")->setValue(3);
    window->findChild<QSpinBox*>("pixelsPerInch")->setValue(150);
    ASSERT_TRUE(wait_for_preview());
    // The values 3 and 150 are set by now, yet the picture is still the one made without
    // "--oversample" and "--dpi".
    EXPECT_TRUE(shown_picture() == converter_picture({"--size", "500x300"}, map, pattern));
    window->findChild<QCheckBox*>("symmetric")->click();
    ASSERT_TRUE(wait_for_preview());
    // Nothing but the box was clicked since, so the 3 and 150 must come from what was entered
    // before.
    EXPECT_TRUE(shown_picture()
                == converter_picture({"--size", "500x300", "--symmetric", "--oversample", "3", "--dpi", "150"}, map,
                                     pattern));
}

TEST_F(PreviewTest, ThePatternIsReadOnceForEveryTileMadeOfIt)
{
    // A texture larger than the tile: its top-left block, or the whole of it
    // scaled, for each tile the options ask for.
    const std::string texture = folder.folder().file("texture.bmp");
    // The same arguments give the same picture in both files. The window's file is removed later,
    // while the converter still needs one to read for each comparison.
    write_picture(texture, dotted_pattern(300, 240, 5));
    const std::string copy = folder.folder().file("texture-copy.bmp");
    write_picture(copy, dotted_pattern(300, 240, 5));
    open_window();
    window->open_pattern(bytes_of(texture));
    window->open_depth_maps({bytes_of(map)});
    // The file may be removed only after this wait, since the first preview needs it to have been
    // read.
    ASSERT_TRUE(wait_for_preview());
    // Gone from its folder: what was read serves for every tile after.
    std::filesystem::remove(texture);
    // Each step asks for another tile: scaled, scaled for symmetric rendering, scaled at 72 pixels
    // per inch, then the top-left block again. The last one needs the pattern in its own size, so
    // keeping just a scaled tile would not do.
    const std::vector<std::pair<std::function<void()>, QStringList>> steps = {
        {[&] { window->findChild<QCheckBox*>("scalePattern")->click(); }, {"--size", "500x300", "--scale-pattern"}},
        {[&] { window->findChild<QCheckBox*>("symmetric")->click(); },
         {"--size", "500x300", "--scale-pattern", "--symmetric"}},
        {[&] { window->findChild<QSpinBox*>("pixelsPerInch")->setValue(72); },
         {"--size", "500x300", "--scale-pattern", "--symmetric", "--dpi", "72"}},
        {[&] { window->findChild<QCheckBox*>("scalePattern")->click(); }, {"--size", "500x300", "--symmetric", "--dpi", "72"}},
    };
    for (const auto& [step, options] : steps) {
        SCOPED_TRACE(options.join(' ').toStdString());
        step();
        ASSERT_TRUE(wait_for_preview());
        EXPECT_TRUE(shown_picture() == converter_picture(options, map, copy));
    }
    // The top-left block of a larger pattern is said, with the way out.
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("--scale-pattern"))
        << window->statusBar()->currentMessage().toStdString();
}

TEST_F(PreviewTest, TheSizeBoxsSizesAreTheConvertersSizes)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    // A4 is 297 × 210 mm; at 300 pixels per inch that is 297 / 25.4 × 300 = 3508 by 210 / 25.4 ×
    // 300 = 2480 pixels.
    const std::vector<std::pair<SizeChoice, QString>> sizes = {
        {SizeChoice::full_hd, "1920x1080"}, {SizeChoice::a4_landscape, "3508x2480"}};
    for (const auto& [choice, size] : sizes) {
        SCOPED_TRACE(size.toStdString());
        choose_size(*window, choice);
        ASSERT_TRUE(wait_for_preview());
        EXPECT_TRUE(shown_picture() == converter_picture({"--size", size}, map, pattern));
    }
}

TEST_F(PreviewTest, AMapOutsideTheBoundsIsBroughtWithinThemWithItsAspect)
{
    using kovrel::convert::size_for_map;
    // A size within the bounds is kept as it is.
    EXPECT_EQ(size_for_map(500, 300), (stereo::OutputSize{500, 300}));
    // The least width is 320, twice 160, so the height is doubled as well, to 240.
    EXPECT_EQ(size_for_map(160, 120), (stereo::OutputSize{320, 240}));
    // At two to one, the width is the root of 2 × 67108864, about 11585.2, and the height about
    // 5792.6. Both are rounded down: 11585 × 5793 would be 67111905 pixels, over the bound.
    EXPECT_EQ(size_for_map(20000, 10000), (stereo::OutputSize{11585, 5792}));  // 2^26 pixels at most
    // Bringing the height down to 16384 would make the width about 164, below the least of 320.
    // The width is therefore set to 320 and the aspect is given up.
    EXPECT_EQ(size_for_map(400, 40000), (stereo::OutputSize{320, 16384}));       // as near as the bounds allow
    // And through the window: a small map is shown at the narrowest width.
    open_window();
    window->open_pattern(bytes_of(pattern));
    // The grey value is the column, 0 to 159, so it fits in a byte, and the depth changes across
    // the whole width.
    const std::string small = folder.folder().write("small.bmp", gray_bmp(gray_map(160, 120, [](int x, int) {
        return std::uint8_t(x);
    })));
    window->open_depth_maps({bytes_of(small)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(shown_picture() == converter_picture({"--size", "320x240"}, small, pattern));
}

// Starts a slow render, replaces it at once, and records the size of each picture the window
// reports as shown.
TEST_F(PreviewTest, AStaleRenderIsNeverShown)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    std::vector<QSize> shown_sizes;
    // Connected after the first preview has arrived, so that picture is not in the list.
    QObject::connect(window.get(), &kovrel::studio::StudioWindow::picture_shown, window.get(),
            [&] { shown_sizes.push_back(window->preview()->image().size()); });
    // A slow render, at the largest size, and at once a fast one.
    choose_size(*window, SizeChoice::custom);
    // 8192 × 8192 is exactly 67108864 pixels, the most allowed, so the size is accepted and
    // rendering it takes long.
    window->findChild<QSpinBox*>("width")->setValue(8192);
    window->findChild<QSpinBox*>("height")->setValue(8192);
    // There is no wait before this line, so the large picture is out of date before it can be
    // shown.
    choose_size(*window, SizeChoice::vga);
    ASSERT_TRUE(wait_for_preview());
    QTest::qWait(200);  // anything late would come by now
    // Exactly one entry: neither the large picture nor one of a size passed through while the two
    // numbers were set may appear.
    EXPECT_EQ(shown_sizes, std::vector<QSize>{QSize(640, 480)});
    EXPECT_TRUE(shown_picture() == converter_picture({"--size", "640x480"}, map, pattern));
}

// The same rule tested on the queue itself, without a window: a request is dropped once a later
// one has been made.
TEST_F(PreviewTest, OnlyTheLatestRequestIsReported)
{
    kovrel::studio::RenderQueue queue;
    QSignalSpy rendered(&queue, &kovrel::studio::RenderQueue::rendered);
    kovrel::studio::Recipe slow;
    slow.depth_map = map;
    slow.pattern = pattern;
    slow.options.size = stereo::OutputSize{8192, 8192};
    kovrel::studio::Recipe fast;
    // Another depth map and no size set, so the two recipes differ and the result shows which one
    // it was made from.
    fast.depth_map = other_map;
    fast.pattern = pattern;
    queue.request(slow);
    // The number returned here comes back as the result's ticket, which ties the picture to its
    // request.
    const quint64 latest = queue.request(fast);
    ASSERT_TRUE(rendered.wait(20000));
    // Gives a second signal time to come, which the count below would then show.
    QTest::qWait(100);
    // Asserted and not just expected, because front() below needs at least one recorded signal.
    ASSERT_EQ(rendered.count(), 1);
    const auto result = rendered.front().front().value<kovrel::studio::Rendered>();
    EXPECT_EQ(result.ticket, latest);
    EXPECT_EQ(result.recipe, fast);
}

TEST_F(PreviewTest, ActualSizeDrawsThePicturePixelForPixel)
{
    open_window();
    // Large enough for the whole 500 × 300 picture at its actual size, so that every pixel can be
    // compared without scrolling.
    window->resize(1000, 700);
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    PreviewView& view = *window->preview();
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(view.fits());
    EXPECT_EQ(view.scale(), 1.0);
    // In this format each pixel reads as opaque, so the comparison below is about the colours
    // alone.
    const QImage drawn = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& image = view.image();
    // Centred in the view, each pixel as it is.
    const QPoint origin((drawn.width() - image.width()) / 2, (drawn.height() - image.height()) / 2);
    // A negative origin would mean that the picture is larger than the view, and the loop would
    // then read outside the grabbed image.
    ASSERT_GE(origin.x(), 0);
    ASSERT_GE(origin.y(), 0);
    // The differences are counted, so that a failure gives one number and not a message for each
    // of up to 150000 pixels.
    int different = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            different += drawn.pixel(origin + QPoint(x, y)) != image.pixel(x, y);
    EXPECT_EQ(different, 0);
}

TEST_F(PreviewTest, TheViewMenusKeysFitZoomAndFillTheScreen)
{
    open_window();
    window->resize(900, 600);
    window->open_pattern(bytes_of(pattern));
    // Chosen before the depth map is opened, so that the first picture made already has the full
    // size.
    choose_size(*window, SizeChoice::full_hd);
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    PreviewView& view = *window->preview();
    EXPECT_TRUE(view.fits());
    EXPECT_LT(view.scale(), 1.0);  // a 1920-wide picture in a smaller view
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(view.scale(), 1.0);
    // At its actual size the picture is wider than the view, so there must be something to scroll.
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
    // One step is a factor of 1.25. The two steps down that follow lead through 1 to 1 / 1.25 =
    // 0.8.
    EXPECT_EQ(view.scale(), 1.25);
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view.scale(), 0.8);
    // Ctrl and the wheel zoom too.
    QWheelEvent wheel(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), {}, {0, 120}, Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // An angle of 120 is one notch of a usual wheel, and one step up from 0.8 is 1 again. The
    // event goes to the viewport, where a scroll area receives its wheel events, and is handled
    // before sendEvent returns.
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_EQ(view.scale(), 1.0);
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(view.fits());

    QTest::keyClick(window.get(), Qt::Key_F11);
    // The window system may change the state some time after the key, so it is waited for, both
    // here and on the way back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isFullScreen(); }));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isFullScreen(); }));
}

TEST_F(PreviewTest, TheTitleNamesTheDepthMapWithAnEnDash)
{
    open_window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kovrel Studio"));
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    // Checked without waiting for a preview: the title follows the opening of the map, not the
    // finished picture.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("map.bmp \u2013 Kovrel Studio"));
}

} // namespace
} // namespace testing_support

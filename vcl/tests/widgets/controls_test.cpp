// The controls as the windows use them: labels, images, the gauge, bevels,
// buttons, and the client area that scrolls when the window is small.
#include "paint_watch.h"
#include "test_form.h"

#include "vcl/bevel.h"
#include "vcl/button.h"
#include "vcl/client_area.h"
#include "vcl/gauge.h"
#include "vcl/gauge_view.h"
#include "vcl/image.h"
#include "vcl/label.h"
#include "vcl/panel.h"
#include "vcl/system_colors.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include "qt_temp_folder.h"

#include "picture/bmp_writer.h"

#include <cstring>
#include <QTest>

#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>

namespace {

// The widget as it paints itself, pixel for pixel, at a scale of device
// pixels to the layout's.
QImage rendering(QWidget& widget, int scale = 1)
{
    // The image has scale times the pixels, and the ratio set on it lets the widget paint in
    // layout units. Magenta is a colour no test expects, so a spot left unpainted cannot pass as
    // right.
    QImage image(widget.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

void write_bmp(const std::string& path, const QImage& image)
{
    // RGB32 has four bytes to a pixel, the size the row copy below counts on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    auto picture = picture::Raster::unset(rgb.width(), rgb.height());
    // Copied row by row, since a QImage finds its lines by its own stride. The loop fills the
    // whole raster.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(picture.row(y), rgb.constScanLine(y), std::size_t(rgb.width()) * 4);
    const auto bytes = picture::encode_bmp(picture);
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

QImage filled(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Pairs are taken from the left: in "a&&&b" the first two ampersands show one, and the third
// underlines the b. A lone ampersand at the end shows nothing. Characters with a meaning in HTML
// are escaped, so a caption cannot bring in markup of its own.
TEST(Label, AnAmpersandUnderlinesTheNextCharacterAndTwoShowOne)
{
    const struct {
        const char* caption;
        const char* rich;
    } cases[] = {
        {"Vzor", "Vzor"},
        {"&Soubor", "<u>S</u>oubor"},
        {"/tmp/a&b.bmp", "/tmp/a<u>b</u>.bmp"},
        {"R&&D", "R&amp;D"},
        {"a&&&b", "a&amp;<u>b</u>"},
        {"end&", "end"},
        {"<i>x</i>", "&lt;i&gt;x&lt;/i&gt;"},
        {"Uložit  BMP", "Uložit  BMP"},
    };
    for (const auto& c : cases) {
        // The span with white-space:pre keeps runs of spaces, such as the two in "Uložit  BMP",
        // which rich text would otherwise fold into one.
        EXPECT_EQ(vcl::caption_to_rich_text(c.caption),
                  "<span style=\"white-space:pre\">" + QString::fromUtf8(c.rich) + "</span>")
            << c.caption;
    }
}

TEST(Label, WidensToItsTextKeepingItsCorner)
{
    TTestForm form(test_form_text(R"(
  object Label2: TLabel
    Left = 8
    Top = 512
    Width = 3
    Height = 13
    Caption = ''
  end
)"));
    auto* label = form.Bind<vcl::TLabel>("Label2");
    form.Loaded();
    // The designed width of 3 is kept although there is no text to fill it; the label fits itself
    // to the caption once there is one.
    EXPECT_EQ(label->widget()->geometry(), QRect(8, 512, 3, 13));  // no text: as designed
    label->SetCaption("/home/user/obrázky/hloubka.bmp");
    EXPECT_EQ(label->Left(), 8);
    EXPECT_EQ(label->Top(), 512);
    EXPECT_GT(label->Width(), 100);
    const int long_width = label->Width();
    // The width follows the text both ways, so a short path after a long one makes the label
    // narrower again.
    label->SetCaption("/a.bmp");
    EXPECT_LT(label->Width(), long_width);
    EXPECT_EQ(static_cast<QLabel*>(label->widget())->text(), vcl::caption_to_rich_text("/a.bmp"));
}

TEST(Label, WithoutACaptionInItsFormShowsTheEmptyCaptionAtItsDesignedSize)
{
    TTestForm form(test_form_text(R"(
  object Label2: TLabel
    Left = 8
    Top = 40
    Width = 30
    Height = 13
  end
)"));
    auto* label = form.Bind<vcl::TLabel>("Label2");
    // A missing Caption gives the same text as an empty one: the span with nothing in it, not an
    // empty string.
    EXPECT_EQ(static_cast<QLabel*>(label->widget())->text(), vcl::caption_to_rich_text(""));
    EXPECT_EQ(label->widget()->geometry(), QRect(8, 40, 30, 13));
}

// Two images for the two ways of fitting: Fixed takes the size of its picture, and Scaled keeps
// its own size and stretches the picture to it.
class ImageTest : public ::testing::Test {
protected:
    ImageTest()
        : form(test_form_text(R"(
  Color = clBtnFace
  object Fixed: TImage
    Left = 16
    Top = 40
    Width = 60
    Height = 40
    AutoSize = True
  end
  object Scaled: TImage
    Left = 16
    Top = 128
    Width = 57
    Height = 43
    Stretch = True
  end
)"))
    {
        // Looked up in the body, once the form has been built from its text. The fixture does not
        // delete these objects.
        fixed = form.Bind<vcl::TImage>("Fixed");
        scaled = form.Bind<vcl::TImage>("Scaled");
    }

    std::string file(const char* name) const { return dir.filePath(name).toStdString(); }

    testing_support::QtTempFolder dir;
    TTestForm form;
    vcl::TImage* fixed;
    vcl::TImage* scaled;
};

// One picture is larger than the designed 60 x 40 and one smaller, so the view has to grow and
// then shrink.
TEST_F(ImageTest, AutoSizeTakesEachPicturesSizeAndKeepsTheCorner)
{
    write_bmp(file("big.bmp"), filled(100, 70, qRgb(10, 20, 30)));
    write_bmp(file("small.bmp"), filled(30, 20, qRgb(200, 0, 0)));
    fixed->LoadFromFile(file("big.bmp"));
    EXPECT_EQ(fixed->widget()->geometry(), QRect(16, 40, 100, 70));
    fixed->LoadFromFile(file("small.bmp"));
    EXPECT_EQ(fixed->widget()->geometry(), QRect(16, 40, 30, 20));
    // The last pixel of a 30 x 20 picture: the colour here shows that the picture reaches the far
    // corner.
    EXPECT_EQ(rendering(*fixed->widget()).pixel(29, 19), qRgb(200, 0, 0));
}

TEST_F(ImageTest, AnEmptyPictureLeavesTheViewAtItsSizeAndAFailedLoadLeavesThePicture)
{
    write_bmp(file("small.bmp"), filled(30, 20, qRgb(0, 200, 0)));
    // Opening the stream is enough to create the file, and nothing is written to it.
    std::ofstream(file("empty.bmp"));
    std::ofstream(file("text.bmp")) << "not a picture";
    fixed->LoadFromFile(file("small.bmp"));
    // Rejected content throws and changes neither the picture nor the view's size.
    EXPECT_THROW(fixed->LoadFromFile(file("text.bmp")), vcl::EInvalidGraphic);
    EXPECT_EQ(fixed->Picture().Bitmap().Width(), 30);
    EXPECT_EQ(fixed->widget()->size(), QSize(30, 20));
    // An empty file is no error: the picture goes, but the view stays at 30 x 20 and does not
    // shrink to nothing, even with AutoSize.
    fixed->LoadFromFile(file("empty.bmp"));
    EXPECT_TRUE(fixed->Picture().Bitmap().Empty());
    EXPECT_EQ(fixed->widget()->size(), QSize(30, 20));
}

TEST_F(ImageTest, StretchScalesThePictureToFillTheView)
{
    // The left column is red and the right one blue. Stretched over a width of 57, the border
    // falls at 28.5, so the checks at x = 27 and x = 30 leave a little room on both sides of it.
    QImage halves = filled(2, 2, qRgb(255, 0, 0));
    halves.setPixel(1, 0, qRgb(0, 0, 255));
    halves.setPixel(1, 1, qRgb(0, 0, 255));
    write_bmp(file("halves.bmp"), halves);
    scaled->LoadFromFile(file("halves.bmp"));
    EXPECT_EQ(scaled->widget()->size(), QSize(57, 43));
    const QImage shown = rendering(*scaled->widget());
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(27, 42), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(30, 0), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(56, 42), qRgb(0, 0, 255));
}

TEST_F(ImageTest, CanvasMakesAWhitePictureOfTheViewsSizeOnceAndKeepsIt)
{
    // Without stretching, pixel (3, 4) of the picture is drawn at (3, 4) of the view, which the
    // last check relies on.
    scaled->SetStretch(false);
    ASSERT_TRUE(scaled->Picture().Bitmap().Empty());
    // The first call makes the picture, since there is none yet, at the view's 57 x 43.
    picture::Raster& canvas = scaled->Canvas();
    EXPECT_EQ(QSize(canvas.width(), canvas.height()), QSize(57, 43));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(56, 42), qRgb(255, 255, 255));
    canvas.set_pixel(3, 4, qRgb(1, 2, 3));
    // A second call must hand back the same raster and not a fresh white one, or drawing done in
    // several steps would be lost.
    picture::Raster& again = scaled->Canvas();
    EXPECT_EQ(&again, &canvas);
    EXPECT_EQ(again.pixel(3, 4), qRgb(1, 2, 3));
    // Drawing on the raster goes past the control, so it has to be told that the picture has
    // changed.
    scaled->Changed();
    EXPECT_EQ(rendering(*scaled->widget()).pixel(3, 4), qRgb(1, 2, 3));
}

class GaugeTest : public ::testing::Test {
protected:
    GaugeTest()
        : form(test_form_text(R"(
  ClientWidth = 200
  ClientHeight = 300
  object Gauge1: TGauge
    Left = 8
    Top = 224
    Width = 73
    Height = 25
    Kind = gkPie
    ForeColor = clBlue
    BackColor = clWhite
    Color = clBtnFace
    BorderStyle = bsNone
    MinValue = 0
    MaxValue = 100
    Progress = 0
  end
)")),
          gauge(form.Bind<vcl::TGauge>("Gauge1")),
          counter(*gauge->widget())
    {
        // The window is shown and its first paint events are worked off here, so that a test
        // counting paints starts from a settled gauge.
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.window()));
        QCoreApplication::processEvents();
    }

    long paints() const { return counter.count(); }

    // The gauge's widget is a GaugeView, which the cast takes for granted; it gives the tests the
    // colours, the percentage and the text switch.
    vcl::GaugeView& view() const { return static_cast<vcl::GaugeView&>(*gauge->widget()); }

    TTestForm form;
    vcl::TGauge* gauge;
    // Declared after the gauge because members are built in this order and the counter needs the
    // gauge's widget.
    testing_support::PaintCounter counter;
};

// The relative luminance of a colour on the sRGB screen, 0 to 1.
double luminance(QRgb colour)
{
    // Channel values are not proportional to light, so they are made linear before being weighed.
    // White comes to 1, and pure blue to no more than 0.0722.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white); text
// reads well from 4.5 on.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // pure blue give 1.05 / 0.1222, about 8.6.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How the percentage stands out from what lies under it, over the done part
// and over the rest: the pixels where the gauge with its text differs from
// the same gauge without, and the share of them that reach a readable
// contrast with the pixel beneath.
struct TextContrast {
    // Counts of text pixels whose pixel beneath is exactly the fill or the back colour.
    int over_fill = 0;
    int over_back = 0;
    double readable_over_fill = 0;  // shares, 0 to 1
    double readable_over_back = 0;
};

TextContrast text_contrast(const QImage& with_text, const QImage& without, QRgb fill, QRgb back)
{
    constexpr double readable = 4.5;
    TextContrast found;
    int readable_fill = 0;
    int readable_back = 0;
    for (int y = 0; y < with_text.height(); ++y) {
        for (int x = 0; x < with_text.width(); ++x) {
            const QRgb text = with_text.pixel(x, y);
            const QRgb under = without.pixel(x, y);
            // An unchanged pixel holds no text.
            if (text == under)
                continue;
            const bool good = contrast(text, under) >= readable;
            // Pixels over neither colour, such as the smoothed edge between the two parts, are
            // left out, as they belong to neither side.
            if (under == fill) {
                ++found.over_fill;
                readable_fill += good;
            } else if (under == back) {
                ++found.over_back;
                readable_back += good;
            }
        }
    }
    // With no text over a part the share is 0 instead of a division by zero. A 0 can therefore
    // mean unreadable text or none, and the count tells which.
    found.readable_over_fill = found.over_fill > 0 ? double(readable_fill) / found.over_fill : 0;
    found.readable_over_back = found.over_back > 0 ? double(readable_back) / found.over_back : 0;
    return found;
}

// How much of the outline's colour the pixels along the ideal ellipse show,
// from 0 (the colour outside) to 1 (the outline's colour), at the weakest
// of many points round it. A broken outline lets the colour from outside
// through somewhere; a smoothed one covers every pixel it passes through
// to a good part.
double weakest_outline(const QImage& shown, QRectF ellipse, QRgb outline, QRgb outside)
{
    const double scale = shown.devicePixelRatio();
    const QColor o(outline);
    const QColor f(outside);
    // The difference between the two colours, taken as a direction from outside to outline. A
    // pixel's share is how far it lies along that direction, so an even mix of the two gives 0.5.
    const double dr = o.red() - f.red(), dg = o.green() - f.green(), db = o.blue() - f.blue();
    // This is the squared length, which is what the projection below divides by. The two colours
    // must differ, or it is 0.
    const double length = dr * dr + dg * dg + db * db;
    double weakest = 1;
    // Half a degree apart. For the gauge at scale 2, with half axes of 72 and 24 device pixels,
    // neighbouring points are at most about 0.63 pixel apart, so a gap of a whole pixel is not
    // stepped over.
    constexpr int points = 720;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * std::numbers::pi * i / points;
        const double x = (ellipse.center().x() + ellipse.width() / 2 * std::cos(angle)) * scale;
        const double y = (ellipse.center().y() + ellipse.height() / 2 * std::sin(angle)) * scale;
        // The limits keep a point at the far right or bottom inside the image.
        const QColor p(shown.pixel(std::min(int(x), shown.width() - 1), std::min(int(y), shown.height() - 1)));
        const double share = ((p.red() - f.red()) * dr + (p.green() - f.green()) * dg + (p.blue() - f.blue()) * db) / length;
        weakest = std::min(weakest, share);
    }
    return weakest;
}

TEST_F(GaugeTest, KeepsProgressWithinItsRange)
{
    // The form sets the range to 0 to 100, so progress and percentage are the same number here,
    // and values outside are moved to the nearer end.
    const struct {
        int set;
        int kept;
    } cases[] = {{50, 50}, {-5, 0}, {100, 100}, {250, 100}, {0, 0}};
    for (const auto& c : cases) {
        gauge->SetProgress(c.set);
        EXPECT_EQ(gauge->Progress(), c.kept) << c.set;
        EXPECT_EQ(gauge->view().percent(), c.kept) << c.set;
    }
}

TEST_F(GaugeTest, RepaintsAtOnceOnlyWhenTheShownPercentageChanges)
{
    const long before = paints();
    // The gauge starts at 0, so this is a change, and its paint has to happen inside the call
    // itself.
    gauge->SetProgress(1);  // no event loop runs between these calls
    EXPECT_EQ(paints(), before + 1);
    gauge->SetProgress(1);
    EXPECT_EQ(paints(), before + 1);
    // 150 is cut to 100 and painted once; 100 and 120 then show the same percentage and add
    // nothing, which makes two paints in all.
    gauge->SetProgress(150);
    gauge->SetProgress(100);
    gauge->SetProgress(120);
    EXPECT_EQ(paints(), before + 2);
    gauge->SetProgress(0);
    EXPECT_EQ(paints(), before + 3);
}

TEST_F(GaugeTest, DrawsABluePieOnWhiteOverTheButtonFaceWithThePercentage)
{
    EXPECT_EQ(gauge->view().fore_color(), QColor(Qt::blue));
    EXPECT_EQ(gauge->view().back_color(), QColor(Qt::white));
    EXPECT_FALSE(gauge->view().bordered());
    gauge->SetProgress(25);
    const QImage shown = rendering(*gauge->widget());
    const QColor face = vcl::button_face_color();
    // The view is 73 x 25, so (0, 0) and (72, 24) are opposite corners, where the ellipse does not
    // reach.
    EXPECT_EQ(shown.pixel(0, 0), face.rgb());                 // outside the ellipse
    EXPECT_EQ(shown.pixel(72, 24), face.rgb());
    // The centre is near (36, 12). At 25 % the pie fills the upper right quarter, so (55, 6) is
    // blue, while (55, 18) below it and (8, 12) on the left are still white.
    EXPECT_EQ(shown.pixel(55, 6), QColor(Qt::blue).rgb());    // the first quarter, clockwise from the top
    EXPECT_EQ(shown.pixel(8, 12), QColor(Qt::white).rgb());   // not done yet
    EXPECT_EQ(shown.pixel(55, 18), QColor(Qt::white).rgb());
    gauge->SetProgress(100);
    EXPECT_EQ(rendering(*gauge->widget()).pixel(8, 12), QColor(Qt::blue).rgb());
}

// The gauge as it paints itself and as the plain way paints it, at 0, 50
// and 100 % and at scales 1 and 2.
TEST_F(GaugeTest, TheOutlineIsUnbrokenAndThePercentageReadsOverBothColoursAtEveryScale)
{
    const QRgb fill = view().fore_color().rgb();
    const QRgb back = view().back_color().rgb();
    const QRgb face = view().face_color().rgb();
    const QRectF ellipse = QRectF(view().rect()).adjusted(0.5, 0.5, -0.5, -0.5);  // the pen's middle
    for (const int scale : {1, 2}) {
        for (const int percent : {0, 50, 100}) {
            SCOPED_TRACE(testing::Message() << percent << " % at scale " << scale);
            gauge->SetProgress(percent);
            // Renders the gauge in one of four ways. The plain painter is held in an optional that
            // lasts until the lambda returns, so it is in force for this one rendering. The text
            // is switched on again for the next.
            const auto shown = [&](bool plain, bool text) {
                std::optional<testing_support::PlainGaugePainter> plainly;
                if (plain)
                    plainly.emplace(*gauge);
                view().set_show_text(text);
                QImage image = rendering(view(), scale);
                view().set_show_text(true);
                return image;
            };
            const QImage smooth = shown(false, true);
            const QImage plain = shown(true, true);
            // The same way of painting is compared with and without text, so the pixels that
            // differ are those of the digits.
            const TextContrast text = text_contrast(smooth, shown(false, false), fill, back);
            const TextContrast plain_text = text_contrast(plain, shown(true, false), fill, back);

            EXPECT_GT(weakest_outline(smooth, ellipse, fill, face), 0.2);
            if (percent == 0) {  // elsewhere the fill covers part of the way round
                // The plain way has to fail this limit, which shows that the measure can tell a
                // broken outline from a whole one.
                EXPECT_LT(weakest_outline(plain, ellipse, fill, face), 0.2);
            }

            // At 0 % there is no fill for the text to lie on, and at 100 % no back; at 50 % the
            // text has to cross both.
            EXPECT_EQ(text.over_fill > 0, percent > 0);
            EXPECT_EQ(text.over_back > 0, percent < 100);
            if (percent > 0) {
                // A share is asked for and not every pixel, because the smoothed edges of the
                // digits blend into what lies beneath.
                EXPECT_GT(text.readable_over_fill, 0.25);
                // Even black on pure blue reaches only 0.1222 / 0.05, about 2.4, well short of the
                // 4.5 that counts as readable.
                EXPECT_LT(plain_text.readable_over_fill, 0.1);  // dark on the fill
            }
            if (percent < 100) {
                EXPECT_GT(text.readable_over_back, 0.25);
            }
        }
    }
}

// A lowered box and a raised rule, as the main window has them.
const std::string box_and_rule = R"(
  object Box: TBevel
    Left = 8
    Top = 8
    Width = 73
    Height = 81
    Shape = bsBox
    Style = bsLowered
  end
  object Rule: TBevel
    Left = 8
    Top = 32
    Width = 73
    Height = 9
    Shape = bsTopLine
    Style = bsRaised
  end
)";

TEST(Bevel, LoweredAndRaisedSwapShadowAndHighlight)
{
    TTestForm form(test_form_text(box_and_rule));
    auto& box = *form.Bind<vcl::TBevel>("Box")->widget();
    auto& rule = *form.Bind<vcl::TBevel>("Rule")->widget();
    const QRgb shadow = box.palette().color(QPalette::Dark).rgb();
    const QRgb light = box.palette().color(QPalette::Light).rgb();
    // With equal colours the checks below could not tell lowered from raised.
    ASSERT_NE(shadow, light);
    const QImage lowered = rendering(box);
    EXPECT_EQ(lowered.pixel(0, 0), shadow);
    // The box is 73 x 81, so row 80 is its bottom line and column 72 its right one.
    EXPECT_EQ(lowered.pixel(0, 80), light);  // the bottom line is lit
    EXPECT_EQ(lowered.pixel(72, 40), light);
    EXPECT_EQ(lowered.pixel(36, 0), shadow);
    const QImage raised = rendering(rule);
    // A rule has two lines: raised, the light one is in row 0 and the shadow right under it in row
    // 1.
    EXPECT_EQ(raised.pixel(36, 0), light);
    EXPECT_EQ(raised.pixel(36, 1), shadow);
}

// Whether an edge of a rendering at scale 2 is two device pixels of its
// colour all along, from first on for length pixels in the direction along,
// two deep in the direction inward and no deeper.
bool two_device_pixels_all_along(const QImage& shown, QPoint first, QPoint along, int length, QPoint inward, QRgb colour)
{
    for (int k = 0; k < length; ++k) {
        const QPoint at = first + k * along;
        if (shown.pixel(at) != colour || shown.pixel(at + inward) != colour)
            return false;
        // The third pixel inward must have another colour, or the edge is too thick. It is looked
        // at only if it lies inside the image, since an edge may end there.
        if (shown.valid(at + 2 * inward) && shown.pixel(at + 2 * inward) == colour)
            return false;
    }
    return true;
}

TEST(Bevel, AtTwiceTheScaleEveryEdgeOfBevelsPanelsAndTheMenuBarIsTwoDevicePixelsWholeAlong)
{
    TTestForm form(test_form_text(R"(
  Menu = MainMenu1
  object MainMenu1: TMainMenu
    object Soubor1: TMenuItem
      Caption = 'Soubor'
    end
    object Info1: TMenuItem
      Caption = 'Info'
    end
  end
)" + box_and_rule + R"(
  object Panel1: TPanel
    Left = 8
    Top = 100
    Width = 145
    Height = 65
    BevelInner = bvRaised
    BevelOuter = bvLowered
  end
)"));
    form.Loaded();
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
    QWidget& box_widget = *form.Bind<vcl::TBevel>("Box")->widget();
    const QRgb shadow = box_widget.palette().color(QPalette::Dark).rgb();
    const QRgb light = box_widget.palette().color(QPalette::Light).rgb();
    // Steps of one device pixel, used both to walk along an edge and to go inward from it.
    const QPoint right(1, 0), left(-1, 0), down(0, 1), up(0, -1);

    // Each edge from end to end but for the corners, where two edges meet.
    const QImage box = rendering(box_widget, 2);  // 146 x 162
    // 142 pixels from x = 2 end at 143, which leaves two pixels free at both ends of the 146.
    EXPECT_TRUE(two_device_pixels_all_along(box, {2, 0}, right, 142, down, shadow));
    EXPECT_TRUE(two_device_pixels_all_along(box, {0, 2}, down, 158, right, shadow));
    EXPECT_TRUE(two_device_pixels_all_along(box, {2, 161}, right, 142, up, light));
    EXPECT_TRUE(two_device_pixels_all_along(box, {145, 2}, down, 158, left, light));

    const QImage rule = rendering(*form.Bind<vcl::TBevel>("Rule")->widget(), 2);
    // The rule has no corners, so it is checked over its full 146 pixels: light in rows 0 and 1,
    // shadow in rows 2 and 3.
    EXPECT_TRUE(two_device_pixels_all_along(rule, {0, 0}, right, 146, down, light));
    EXPECT_TRUE(two_device_pixels_all_along(rule, {0, 2}, right, 146, down, shadow));

    const QImage panel = rendering(*form.Bind<vcl::TPanel>("Panel1")->widget(), 2);  // 290 x 130
    // Two bevels of two pixels lie one inside the other, so four pixels are left out at both ends:
    // 282 of the 290 across and 122 of the 130 down.
    EXPECT_TRUE(two_device_pixels_all_along(panel, {4, 0}, right, 282, down, shadow));  // outer, lowered
    EXPECT_TRUE(two_device_pixels_all_along(panel, {4, 129}, right, 282, up, light));
    EXPECT_TRUE(two_device_pixels_all_along(panel, {4, 2}, right, 282, down, light));   // inner, raised
    EXPECT_TRUE(two_device_pixels_all_along(panel, {2, 4}, down, 122, right, light));
    // The outer edge takes columns 289 and 288, so the inner one starts at 287.
    EXPECT_TRUE(two_device_pixels_all_along(panel, {287, 4}, down, 122, left, shadow));
    EXPECT_TRUE(two_device_pixels_all_along(panel, {4, 127}, right, 282, up, shadow));

    QWidget& bar = *form.window()->findChild<QMenuBar*>();
    const QImage menu = rendering(bar, 2);
    // The line's colour is read from the bar itself. It must differ from the window's background,
    // or a bar without any line would pass.
    const QRgb line = menu.pixel(0, menu.height() - 1);
    EXPECT_NE(line, bar.palette().color(QPalette::Window).rgb());
    EXPECT_TRUE(two_device_pixels_all_along(menu, {0, menu.height() - 1}, right, menu.width(), up, line));
}

TEST(Button, AClickGivesTheFormTheButtonsModalResultBeforeItsHandlerRuns)
{
    TTestForm form(test_form_text(R"(
  object OKButton: TButton
    Caption = 'OK'
    ModalResult = 1
    Default = True
    OnClick = Clicked
  end
)"));
    auto* ok = form.Bind<vcl::TButton>("OKButton");
    EXPECT_EQ(form.ModalResult(), vcl::mrNone);
    // The form text gives the button ModalResult 1, the value of mrOk, and names Clicked as the
    // handler, whose run is counted in the form's clicks.
    ok->Click();
    EXPECT_EQ(form.ModalResult(), vcl::mrOk);
    EXPECT_EQ(form.clicks, 1);
    EXPECT_TRUE(ok->Default());
}

TEST(ClientArea, ScrollsWhenTheWindowIsSmallerThanTheLayout)
{
    TTestForm form(test_form_text(R"(
  object Far: TBevel
    Left = 8
    Top = 0
    Width = 785
    Height = 9
  end
  object Low: TLabel
    Left = 8
    Top = 512
    Width = 3
    Height = 13
  end
)"));
    // Smaller both ways than the layout, so both scroll bars are needed.
    form.window()->resize(300, 200);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
    QCoreApplication::processEvents();
    // The extent is set by the control that reaches furthest each way: 8 + 785 = 793 from Far and
    // 512 + 13 = 525 from Low.
    EXPECT_EQ(form.client_area().layout_extent(), QSize(793, 525));
    auto* scroll = form.window()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    // At the end of its travel the bar shows the last row of the layout at the bottom of the
    // viewport, so its range is the extent less the visible height.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 525 - scroll->viewport()->height());
    form.window()->resize(900, 700);
    // The new size reaches the scroll area through events, so they have to run before the bars are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(form.client_area().size(), scroll->viewport()->size());  // the background fills the window
}

} // namespace

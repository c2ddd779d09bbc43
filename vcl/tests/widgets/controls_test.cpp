// The controls as the windows use them: labels, images, the gauge, bevels,
// buttons, and the client area that scrolls when the window is small.
#include "test_form.h"

#include "vcl/bevel.h"
#include "vcl/button.h"
#include "vcl/client_area.h"
#include "vcl/gauge.h"
#include "vcl/gauge_view.h"
#include "vcl/image.h"
#include "vcl/label.h"
#include "vcl/system_colors.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "picture/bmp_writer.h"

#include <cstring>
#include <QTest>

#include <fstream>

namespace {

// The widget as it paints itself, pixel for pixel.
QImage rendering(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

void write_bmp(const std::string& path, const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    auto picture = picture::Raster::unset(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(picture.row(y), rgb.constScanLine(y), std::size_t(rgb.width()) * 4);
    const auto bytes = picture::encode_bmp(picture);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

QImage filled(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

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
    EXPECT_EQ(label->widget()->geometry(), QRect(8, 512, 3, 13));  // no text: as designed
    label->SetCaption("/home/user/obrázky/hloubka.bmp");
    EXPECT_EQ(label->Left(), 8);
    EXPECT_EQ(label->Top(), 512);
    EXPECT_GT(label->Width(), 100);
    const int long_width = label->Width();
    label->SetCaption("/a.bmp");
    EXPECT_LT(label->Width(), long_width);
    EXPECT_EQ(static_cast<QLabel*>(label->widget())->text(), vcl::caption_to_rich_text("/a.bmp"));
}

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
        fixed = form.Bind<vcl::TImage>("Fixed");
        scaled = form.Bind<vcl::TImage>("Scaled");
    }

    std::string file(const char* name) const { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
    TTestForm form;
    vcl::TImage* fixed;
    vcl::TImage* scaled;
};

TEST_F(ImageTest, AutoSizeTakesEachPicturesSizeAndKeepsTheCorner)
{
    write_bmp(file("big.bmp"), filled(100, 70, qRgb(10, 20, 30)));
    write_bmp(file("small.bmp"), filled(30, 20, qRgb(200, 0, 0)));
    fixed->LoadFromFile(file("big.bmp"));
    EXPECT_EQ(fixed->widget()->geometry(), QRect(16, 40, 100, 70));
    fixed->LoadFromFile(file("small.bmp"));
    EXPECT_EQ(fixed->widget()->geometry(), QRect(16, 40, 30, 20));
    EXPECT_EQ(rendering(*fixed->widget()).pixel(29, 19), qRgb(200, 0, 0));
}

TEST_F(ImageTest, AnEmptyPictureLeavesTheViewAtItsSizeAndAFailedLoadLeavesThePicture)
{
    write_bmp(file("small.bmp"), filled(30, 20, qRgb(0, 200, 0)));
    std::ofstream(file("empty.bmp"));
    std::ofstream(file("text.bmp")) << "not a picture";
    fixed->LoadFromFile(file("small.bmp"));
    EXPECT_THROW(fixed->LoadFromFile(file("text.bmp")), vcl::EInvalidGraphic);
    EXPECT_EQ(fixed->Picture().Bitmap().Width(), 30);
    EXPECT_EQ(fixed->widget()->size(), QSize(30, 20));
    fixed->LoadFromFile(file("empty.bmp"));
    EXPECT_TRUE(fixed->Picture().Bitmap().Empty());
    EXPECT_EQ(fixed->widget()->size(), QSize(30, 20));
}

TEST_F(ImageTest, StretchScalesThePictureToFillTheView)
{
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
    scaled->SetStretch(false);
    ASSERT_TRUE(scaled->Picture().Bitmap().Empty());
    picture::Raster& canvas = scaled->Canvas();
    EXPECT_EQ(QSize(canvas.width(), canvas.height()), QSize(57, 43));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(56, 42), qRgb(255, 255, 255));
    canvas.set_pixel(3, 4, qRgb(1, 2, 3));
    picture::Raster& again = scaled->Canvas();
    EXPECT_EQ(&again, &canvas);
    EXPECT_EQ(again.pixel(3, 4), qRgb(1, 2, 3));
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
)"))
    {
        gauge = form.Bind<vcl::TGauge>("Gauge1");
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.window()));
        QCoreApplication::processEvents();
    }

    long paints() const { return gauge->view().paint_count(); }

    TTestForm form;
    vcl::TGauge* gauge;
};

TEST_F(GaugeTest, KeepsProgressWithinItsRange)
{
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
    gauge->SetProgress(1);  // no event loop runs between these calls
    EXPECT_EQ(paints(), before + 1);
    gauge->SetProgress(1);
    EXPECT_EQ(paints(), before + 1);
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
    EXPECT_EQ(shown.pixel(0, 0), face.rgb());                 // outside the ellipse
    EXPECT_EQ(shown.pixel(72, 24), face.rgb());
    EXPECT_EQ(shown.pixel(55, 6), QColor(Qt::blue).rgb());    // the first quarter, clockwise from the top
    EXPECT_EQ(shown.pixel(8, 12), QColor(Qt::white).rgb());   // not done yet
    EXPECT_EQ(shown.pixel(55, 18), QColor(Qt::white).rgb());
    gauge->SetProgress(100);
    EXPECT_EQ(rendering(*gauge->widget()).pixel(8, 12), QColor(Qt::blue).rgb());
}

TEST(Bevel, LoweredAndRaisedSwapShadowAndHighlight)
{
    TTestForm form(test_form_text(R"(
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
)"));
    auto& box = *form.Bind<vcl::TBevel>("Box")->widget();
    auto& rule = *form.Bind<vcl::TBevel>("Rule")->widget();
    const QRgb shadow = box.palette().color(QPalette::Dark).rgb();
    const QRgb light = box.palette().color(QPalette::Light).rgb();
    ASSERT_NE(shadow, light);
    const QImage lowered = rendering(box);
    EXPECT_EQ(lowered.pixel(0, 0), shadow);
    EXPECT_EQ(lowered.pixel(0, 80), light);  // the bottom line is lit
    EXPECT_EQ(lowered.pixel(72, 40), light);
    EXPECT_EQ(lowered.pixel(36, 0), shadow);
    const QImage raised = rendering(rule);
    EXPECT_EQ(raised.pixel(36, 0), light);
    EXPECT_EQ(raised.pixel(36, 1), shadow);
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
    form.window()->resize(300, 200);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.client_area().layout_extent(), QSize(793, 525));
    auto* scroll = form.window()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 525 - scroll->viewport()->height());
    form.window()->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(form.client_area().size(), scroll->viewport()->size());  // the background fills the window
}

} // namespace

// The panel as a newcomer meets it, through the real window: the wheel
// scrolls it past the boxes, every control says what it does, a number out
// of bounds is said, the files open are named, the frames are numbered and
// play, and the status bar gives the far plane's separation.
#include "studio_fixture.h"

#include "studio/options_panel.h"
#include "studio/tool_tips.h"
#include "studio/translations.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTranslator>

namespace testing_support {
namespace {

class PanelTest : public StudioTest {
protected:
    ~PanelTest() override
    {
        for (QTranslator* translator : installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    QList<QTranslator*> installed;
};

// The wheel over a box without the focus scrolls the panel and leaves the
// box as it was, the Seed and the Size among them: what once changed a
// seed from 2 to 9 and a size to A4 on its way down.
TEST_F(PanelTest, TheWheelOverABoxWithoutTheFocusScrollsThePanel)
{
    open_window();
    window->resize(1000, 300);  // the panel higher than the window: it scrolls
    window->findChild<QCheckBox*>("randomDots")->click();
    auto* seed = window->findChild<QSpinBox*>("seed");
    auto* size = window->findChild<QComboBox*>("size");
    seed->setValue(2);
    QTest::qWait(10);
    QScrollBar* scroll = window->panel()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    for (QWidget* box : {static_cast<QWidget*>(seed), static_cast<QWidget*>(size)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        window->panel()->ensureWidgetVisible(box);
        scroll->setValue(std::min(scroll->value(), scroll->maximum() - 1));
        const int scrolled = scroll->value();
        wheel_over(box);
        EXPECT_EQ(seed->value(), 2);
        EXPECT_EQ(size->currentIndex(), 0);
        EXPECT_GT(scroll->value(), scrolled);
        EXPECT_FALSE(box->hasFocus());
    }
    // With the focus, the wheel is the box's.
    seed->setFocus();
    wheel_over(seed);
    EXPECT_EQ(seed->value(), 1);
}

// Every control of the panel has a tool tip, in English and in Czech.
TEST_F(PanelTest, EveryControlHasAToolTipInBothLanguages)
{
    const auto tips = [&] {
        std::map<QString, QString> found;
        for (QWidget* widget : window->panel()->findChildren<QWidget*>()) {
            // (the panel's own scroll bars are no control of it)
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
                                 || qobject_cast<QComboBox*>(widget) || qobject_cast<QSlider*>(widget);
            if (control && !widget->objectName().startsWith("qt_")) {
                EXPECT_FALSE(widget->toolTip().isEmpty())
                    << widget->metaObject()->className() << " " << widget->objectName().toStdString();
                found[widget->objectName()] = widget->toolTip();
            }
        }
        return found;
    };
    open_window();
    const std::map<QString, QString> english = tips();
    EXPECT_GE(english.size(), 20u);
    EXPECT_TRUE(english.at("convergenceDots").contains("three"));
    installed = kovrel::studio::install_translations(*qApp, QLocale(QLocale::Czech, QLocale::Czechia));
    open_window();
    const std::map<QString, QString> czech = tips();
    ASSERT_EQ(czech.size(), english.size());
    for (const auto& [name, tip] : czech)
        EXPECT_NE(tip, english.at(name)) << name.toStdString() << ": not translated";
}

// A width typed below the least is said, and the least taken, not the
// old width brought back unseen.
TEST_F(PanelTest, AWidthOutOfBoundsIsSaid)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    auto* size = window->findChild<QComboBox*>("size");
    size->setCurrentIndex(size->findData(int(kovrel::studio::SizeChoice::custom)));
    ASSERT_TRUE(wait_for_preview());
    auto* width = window->findChild<QSpinBox*>("width");
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, "100");
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(width->value(), 320);
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(shown_picture().width(), 320);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Width 100 is out of bounds, 320 to 16384: 320 taken"))
        << window->statusBar()->currentMessage().toStdString();
}

// The panel names the depth map and the pattern; the frames are numbered,
// and Play steps through them at the frames per second.
TEST_F(PanelTest, ThePanelNamesTheFilesAndPlaysTheFrames)
{
    open_window();
    EXPECT_EQ(window->findChild<QLabel*>("depthMapName")->text(), "No depth map");
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(window->findChild<QLabel*>("depthMapName")->text(), "map.bmp");
    EXPECT_EQ(window->findChild<QLabel*>("patternName")->text(), "pattern.bmp");
    auto* play = window->findChild<QPushButton*>("play");
    EXPECT_FALSE(play->isEnabled());

    const std::string third = folder.folder().write("third.bmp", read_bytes(map));
    window->open_depth_maps({bytes_of(map), bytes_of(other_map), bytes_of(third)});
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(window->findChild<QLabel*>("depthMapName")->text(), "map.bmp and 2 more");
    EXPECT_EQ(window->findChild<QLabel*>("frameNumber")->text(), "Frame 1 of 3");
    window->findChild<QSpinBox*>("fps")->setValue(50);
    ASSERT_TRUE(play->isEnabled());
    play->click();
    EXPECT_EQ(play->text(), "Pause");
    // The preview follows the frames: the second frame's picture shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<QSlider*>("frame")->value() >= 1; }, 5000));
    play->click();
    EXPECT_EQ(play->text(), "Play");
    const int frame = window->findChild<QSlider*>("frame")->value();
    EXPECT_EQ(window->findChild<QLabel*>("frameNumber")->text(), QString("Frame %1 of 3").arg(frame + 1));
    ASSERT_TRUE(wait_for_preview());
    EXPECT_EQ(window->shown()->recipe.depth_map, window->depth_maps()[frame].toStdString());
}

// The status bar gives the far plane's separation, in pixels and at the
// chosen pixels per inch, and warns where the eyes cannot fuse it.
TEST_F(PanelTest, TheStatusBarGivesTheFarPlanesSeparation)
{
    open_window();
    window->open_pattern(bytes_of(pattern));
    window->open_depth_maps({bytes_of(map)});
    ASSERT_TRUE(wait_for_preview());
    // 500 wide, classic: round(68 × 500 / 640) = 53 pixels, at the screen's density.
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("Far plane 53 px apart"))
        << window->statusBar()->currentMessage().toStdString();
    auto* size = window->findChild<QComboBox*>("size");
    size->setCurrentIndex(size->findData(int(kovrel::studio::SizeChoice::custom)));
    window->findChild<QSpinBox*>("width")->setValue(4032);
    window->findChild<QSpinBox*>("height")->setValue(3024);
    window->findChild<QCheckBox*>("symmetric")->click();
    window->findChild<QSpinBox*>("pixelsPerInch")->setValue(50);
    ASSERT_TRUE(wait_for_preview());
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("Far plane 62.5 px apart, 31.8 mm at 50 pixels per inch"))
        << window->statusBar()->currentMessage().toStdString();
    window->findChild<QSpinBox*>("pixelsPerInch")->setValue(0);  // by the width: 428.4 pixels
    ASSERT_TRUE(wait_for_preview());
    const QString said = window->statusBar()->currentMessage();
    EXPECT_TRUE(said.contains("Far plane 428.4 px apart")) << said.toStdString();
    const double screen = window->screen()->physicalDotsPerInch();
    EXPECT_EQ(said.contains("wider than the eyes' 63.5 mm"), 428.4 / screen * 25.4 > 63.5) << said.toStdString();
}

} // namespace
} // namespace testing_support

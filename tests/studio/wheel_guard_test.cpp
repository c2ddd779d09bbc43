// The wheel over a panel of controls: it scrolls the panel past a spin box
// or a combo box without the focus, and changes the one with the focus.
#include "studio/wheel_guard.h"

#include "studio_fixture.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using testing_support::wheel_over;

struct Panel {
    Panel()
    {
        auto* inside = new QWidget;
        auto* column = new QVBoxLayout(inside);
        // The controls belong to `inside`, which the scroll area takes over in setWidget(), so
        // they go when the Panel does.
        spin = new QSpinBox(inside);
        spin->setRange(0, 100);
        // Mid-range, so that a step either way would show.
        spin->setValue(50);
        combo = new QComboBox(inside);
        combo->addItems({"one", "two", "three"});
        other = new QSpinBox(inside);
        column->addWidget(spin);
        column->addWidget(combo);
        column->addWidget(other);
        column->addSpacing(2000);  // taller than the view: there is something to scroll
        area.setWidget(inside);
        area.setWidgetResizable(true);
        area.resize(300, 200);
        kovrel::studio::guard_wheel_in(inside);
        area.show();
        // The tests set the focus and send events at positions, which need the window really on
        // screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }

    QScrollArea area;
    QSpinBox* spin = nullptr;
    QComboBox* combo = nullptr;
    QSpinBox* other = nullptr;
};

TEST(WheelGuard, AControlWithoutTheFocusLetsThePanelScroll)
{
    Panel panel;
    // Takes the focus away from both controls under test.
    panel.other->setFocus();
    ASSERT_TRUE(panel.other->hasFocus());
    for (QWidget* control : {static_cast<QWidget*>(panel.spin), static_cast<QWidget*>(panel.combo)}) {
        SCOPED_TRACE(control->metaObject()->className());
        // Read anew for each control, as the first turn of the wheel has already moved the bar.
        const int scrolled = panel.area.verticalScrollBar()->value();
        wheel_over(control);
        EXPECT_EQ(panel.spin->value(), 50);
        EXPECT_EQ(panel.combo->currentIndex(), 0);
        EXPECT_GT(panel.area.verticalScrollBar()->value(), scrolled) << "the panel did not scroll";
        EXPECT_FALSE(control->hasFocus()) << "the wheel gave it the focus";
    }
}

TEST(WheelGuard, TheControlWithTheFocusTakesTheWheel)
{
    Panel panel;
    panel.spin->setFocus();
    wheel_over(panel.spin);
    // wheel_over() sends an angle of -120, one notch down: the spin box goes from 50 to 49, and
    // the combo box below from entry 0 to 1.
    EXPECT_EQ(panel.spin->value(), 49);
    panel.combo->setFocus();
    wheel_over(panel.combo);
    EXPECT_EQ(panel.combo->currentIndex(), 1);
    // Still at the top, so neither turn was also passed on to the panel.
    EXPECT_EQ(panel.area.verticalScrollBar()->value(), 0);
}

} // namespace

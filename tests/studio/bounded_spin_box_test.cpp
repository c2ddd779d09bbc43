// A number typed out of a spin box's bounds: brought to the nearest bound
// and said, never dropped unseen.
#include "studio/bounded_spin_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

using kovrel::studio::BoundedSpinBox;

TEST(BoundedSpinBox, ANumberTypedOutOfBoundsIsBroughtWithinAndSaid)
{
    // (Above the top, Qt takes no digit that would pass it.)
    struct Case {
        const char* typed;
        bool leave;  // by Tab, not Enter
        int value;
        bool said;
    };
    const Case cases[] = {
        {"100", false, 320, true}, {"5", true, 320, true}, {"1000", false, 1000, false}, {"16384", true, 16384, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        auto& box = *new BoundedSpinBox(&window);
        layout->addWidget(&box);
        layout->addWidget(other);
        box.setRange(320, 16384);
        box.setValue(640);
        box.setKeyboardTracking(false);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box.setFocus();
        QSignalSpy said(&box, &BoundedSpinBox::out_of_bounds);
        box.selectAll();
        QTest::keyClicks(&box, c.typed);
        if (c.leave)
            other->setFocus();
        else
            QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.value(), c.value);
        ASSERT_EQ(said.count() > 0, c.said);
        if (c.said) {
            EXPECT_EQ(said.front().at(0).toInt(), QString(c.typed).toInt());
            EXPECT_EQ(said.front().at(1).toInt(), c.value);
        }
    }
}

} // namespace

#include "vcl/main_menu.h"

#include "vcl/menu_item.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOption>

namespace vcl {

namespace {

// The desktop's style for the bar, with its bottom line drawn as one
// layout pixel across items and the empty rest alike: the style's own line
// is one device pixel at 200 %, off the bottom row and broken between the
// items.
class MenuBarStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element != CE_MenuBarItem && element != CE_MenuBarEmptyArea)
            return QProxyStyle::drawControl(element, option, painter, widget);
        const QRect area = option->rect;
        painter->save();
        painter->setClipRect(area.adjusted(0, 0, 0, -2), Qt::IntersectClip);
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); item && marked_from_keyboard(*item, widget)) {
            QStyleOptionMenuItem shown = *item;
            shown.state |= State_Sunken;
            QProxyStyle::drawControl(element, &shown, painter, widget);
        } else {
            QProxyStyle::drawControl(element, option, painter, widget);
        }
        painter->restore();
        const QColor face = option->palette.color(QPalette::Window);
        painter->fillRect(QRect(area.left(), area.bottom() - 1, area.width(), 1), face);
        painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), face.darker(line_darkness));
    }

    // Alt pressed and released alone moves into the bar, as in the desktops
    // the window's menus come from; Qt then moves in it with the arrows,
    // opens with Down or Enter and leaves with Esc.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    static constexpr int line_darkness = 112;  // the shade of the desktop style's own line

    // The item that Alt or F10 moved to, while the bar has the keyboard:
    // drawn as the item of an open menu, highlighted, since the desktop
    // style draws a selected item that is not open as any other (a mouse
    // over the bar, which never takes the focus, stays undrawn as before).
    static bool marked_from_keyboard(const QStyleOptionMenuItem& item, const QWidget* bar)
    {
        return (item.state & State_Selected) && !(item.state & State_Sunken) && bar != nullptr && bar->hasFocus();
    }
};

// F10 does what Alt alone does. Qt knows no such key for its bar, so F10
// hands the bar's window the tap of Alt that Qt's own navigation answers:
// in when outside the bar, out when in it.
void tap_alt(QMenuBar& bar)
{
    QWidget* window = bar.window();
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window, &release);
}

} // namespace

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), bar_(new QMenuBar)
{
    // Our own bar in the window on every desktop, never a global one.
    bar_->setNativeMenuBar(false);
    auto* style = new MenuBarStyle;
    style->setParent(bar_);  // goes with the bar
    bar_->setStyle(style);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar_);  // anywhere in the bar's window
    QObject::connect(f10, &QShortcut::activated, bar_, [bar = bar_.data()] { tap_alt(*bar); });
}

TMainMenu::~TMainMenu()
{
    // The bar may have gone already with the window that showed it.
    delete bar_.data();
}

void TMainMenu::InsertChild(TComponent& child)
{
    auto* item = dynamic_cast<TMenuItem*>(&child);
    if (item == nullptr)
        return TComponent::InsertChild(child);  // fails: not an item
    item->AddTo(*bar_);
}

} // namespace vcl

#include "vcl/main_menu.h"

#include "vcl/menu_item.h"

#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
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
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
        const QColor face = option->palette.color(QPalette::Window);
        painter->fillRect(QRect(area.left(), area.bottom() - 1, area.width(), 1), face);
        painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), face.darker(line_darkness));
    }

private:
    static constexpr int line_darkness = 112;  // the shade of the desktop style's own line
};

} // namespace

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), bar_(new QMenuBar)
{
    // Our own bar in the window on every desktop, never a global one.
    bar_->setNativeMenuBar(false);
    auto* style = new MenuBarStyle;
    style->setParent(bar_);  // goes with the bar
    bar_->setStyle(style);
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

#include "vcl/main_menu.h"

#include "vcl/menu_item.h"

#include <QMenuBar>

namespace vcl {

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), bar_(new QMenuBar)
{
    // Our own bar in the window on every desktop, never a global one.
    bar_->setNativeMenuBar(false);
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

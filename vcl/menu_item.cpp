/*
 * Wraps one QAction, which holds the caption and can be shown on a bar or in a drop-down. Choosing
 * it runs Click, which dispatches the OnClick handler that SetProperty looked up by name.
 */
#include "vcl/menu_item.h"

#include "vcl/form_description.h"
#include "vcl/handler_table.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vcl {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), action_(std::make_unique<QAction>())
{
    // The action is also the connection's context and belongs to this item, so the captured
    // pointer cannot outlive it.
    QObject::connect(action_.get(), &QAction::triggered, action_.get(), [this] { Click(); });
}

// Defined here, where QAction and QMenu are complete types, as unique_ptr needs to delete them.
TMenuItem::~TMenuItem() = default;

void TMenuItem::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    if (setting.name() == "Caption")
        SetCaption(setting.text());
    else if (setting.name() == "OnClick")
        on_click_ = handlers.find(setting);
    else
        TComponent::SetProperty(setting, handlers);
}

void TMenuItem::InsertChild(TComponent& child)
{
    auto* item = dynamic_cast<TMenuItem*>(&child);
    if (item == nullptr)
        return TComponent::InsertChild(child);  // fails: not an item
    if (!submenu_) {
        submenu_ = std::make_unique<QMenu>();
        // The action does not take ownership of the menu; submenu_ keeps it.
        action_->setMenu(submenu_.get());
    }
    item->AddTo(*submenu_);
}

std::string TMenuItem::Caption() const
{
    return action_->text().toStdString();
}

void TMenuItem::SetCaption(const std::string& caption)
{
    action_->setText(QString::fromStdString(caption));
}

void TMenuItem::Click()
{
    dispatch_event(on_click_, this);
}

void TMenuItem::AddTo(QMenuBar& bar)
{
    bar.addAction(action_.get());
}

void TMenuItem::AddTo(QMenu& menu)
{
    menu.addAction(action_.get());
}

} // namespace vcl

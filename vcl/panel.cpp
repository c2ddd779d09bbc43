/*
 * Turns a panel's form settings into calls on its PanelView, which keeps the bevels and caption
 * and paints them. Child controls are placed on that same view.
 */
#include "vcl/panel.h"

#include "vcl/form_description.h"
#include "vcl/panel_view.h"

namespace vcl {

namespace {

PanelView::Bevel bevel_named(const FormProperty& setting)
{
    // one_of lets only these three names through, so what is left after the two tests below is
    // bvNone.
    const std::string& name = setting.one_of({"bvNone", "bvLowered", "bvRaised"});
    if (name == "bvLowered")
        return PanelView::Bevel::lowered;
    if (name == "bvRaised")
        return PanelView::Bevel::raised;
    return PanelView::Bevel::none;
}

} // namespace

TPanel::TPanel(TComponent* owner) : TControl(owner, new PanelView), view_(static_cast<PanelView*>(widget()))
{
}

void TPanel::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    const std::string& name = setting.name();
    if (name == "BevelOuter") {
        // set_bevels takes both bevels at once, so the other one is handed back unchanged;
        // BevelOuter and BevelInner may therefore come in either order.
        view_->set_bevels(bevel_named(setting), view_->inner_bevel());
    } else if (name == "BevelInner") {
        view_->set_bevels(view_->outer_bevel(), bevel_named(setting));
    } else if (name == "Caption") {
        view_->set_caption(QString::fromStdString(setting.text()));
    } else if (name == "ParentColor") {
        // The panel paints with its window's colour, which Qt hands down to
        // it; a colour of its own is not used anywhere.
        setting.one_of({"True"});
    } else {
        TControl::SetProperty(setting, handlers);
    }
}

void TPanel::InsertChild(TComponent& child)
{
    // Only a control has a widget to place; other components are left to TComponent.
    if (auto* control = dynamic_cast<TControl*>(&child))
        control->PlaceOn(view_);
    else
        TComponent::InsertChild(child);
}

} // namespace vcl

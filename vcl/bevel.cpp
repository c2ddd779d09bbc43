/*
 * Passes a form description's Shape and Style settings to the BevelView created as the control's
 * widget, and others to TControl.
 */
#include "vcl/bevel.h"

#include "vcl/bevel_view.h"
#include "vcl/form_description.h"

namespace vcl {

// The base is built first, so widget() can already supply view_.
TBevel::TBevel(TComponent* owner)
    : TControl(owner, new BevelView), view_(static_cast<BevelView*>(widget()))
{
}

void TBevel::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    if (setting.name() == "Shape") {
        const bool box = setting.one_of({"bsBox", "bsTopLine"}) == "bsBox";
        view_->set_shape(box ? BevelView::Shape::box : BevelView::Shape::top_line);
    } else if (setting.name() == "Style") {
        // With bsRaised the comparison is false, which selects raised.
        const bool lowered = setting.one_of({"bsLowered", "bsRaised"}) == "bsLowered";
        view_->set_style(lowered ? BevelView::Style::lowered : BevelView::Style::raised);
    } else {
        TControl::SetProperty(setting, handlers);
    }
}

} // namespace vcl

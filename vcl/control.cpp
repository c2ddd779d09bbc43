/*
 * Joins a component to its Qt widget. Position, size and the enabled state are read from and
 * written to the widget itself, while visibility is also remembered here so that it survives a
 * move to another container. Form settings go through the same widget, and those not known here
 * pass to the font settings and then to the base.
 */
#include "vcl/control.h"

#include "vcl/font_settings.h"
#include "vcl/form_description.h"

#include <QWidget>

#include <algorithm>

namespace vcl {

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget)
{
}

TControl::~TControl()
{
    // The pointer is null if a parent widget has already deleted the widget, and deleting null
    // does nothing, so it is not deleted twice.
    delete widget_.data();
}

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    widget_->setGeometry(left, top, width, height);
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    widget_->setVisible(visible);
}

bool TControl::Enabled() const
{
    return widget_->isEnabled();
}

void TControl::SetEnabled(bool enabled)
{
    widget_->setEnabled(enabled);
}

void TControl::PlaceOn(QWidget* container)
{
    widget_->setParent(container);  // hides it, as every change of parent does
    widget_->setVisible(visible_);
}

void TControl::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    // Each geometry setting changes one number and keeps the other three, so their order does not
    // matter. A negative TabOrder becomes 0, because -1 means that none was given.
    const std::string& name = setting.name();
    if (name == "Left")
        widget_->move(setting.integer(), widget_->y());
    else if (name == "Top")
        widget_->move(widget_->x(), setting.integer());
    else if (name == "Width")
        widget_->resize(setting.integer(), widget_->height());
    else if (name == "Height")
        widget_->resize(widget_->width(), setting.integer());
    else if (name == "Visible")
        SetVisible(setting.boolean());
    else if (name == "Enabled")
        SetEnabled(setting.boolean());
    else if (name == "TabOrder")
        tab_order_ = std::max(0, setting.integer());
    else if (!apply_font_setting(*widget_, setting))
        TComponent::SetProperty(setting, handlers);
}

} // namespace vcl

// Controls: components with a Qt widget placed on a form or a panel, at a
// position and size in device-independent pixels.
#pragma once

#include "vcl/component.h"

#include <QPointer>
#include <QWidget>


namespace vcl {

class TControl : public TComponent {
public:
    ~TControl() override;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    // The place in its container's tab order; -1 when the description gives
    // none, and the control then follows those that have one.
    int TabOrder() const { return tab_order_; }

    // Left, Top, Width, Height, Visible, Enabled, TabOrder and the Font
    // settings.
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;

    // Puts the widget into a container's widget, keeping Visible.
    void PlaceOn(QWidget* container);
    QWidget* widget() const { return widget_; }

protected:
    // Takes over the widget, which goes with the control.
    TControl(TComponent* owner, QWidget* widget);

private:
    QPointer<QWidget> widget_;  // null once a parent widget has deleted it
    bool visible_ = true;
    int tab_order_ = -1;
};

} // namespace vcl

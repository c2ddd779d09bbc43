// TPanel: a raised or lowered surface that holds other controls; their
// positions are its own coordinates. It takes no focus itself.
#pragma once

#include "vcl/control.h"

#include <string>

namespace vcl {

class PanelView;

class TPanel : public TControl {
public:
    explicit TPanel(TComponent* owner);

    std::string ClassName() const override { return "TPanel"; }
    // BevelOuter and BevelInner (bvNone, bvLowered, bvRaised), Caption and
    // ParentColor besides the settings of every control.
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;
    void InsertChild(TComponent& child) override;

    const PanelView& view() const { return *view_; }

private:
    PanelView* view_;  // the control's widget
};

} // namespace vcl

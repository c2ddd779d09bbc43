// TBevel: a lowered or raised frame (bsBox) or rule (bsTopLine) that groups
// other controls without holding them.
#pragma once

#include "vcl/control.h"

#include <string>

namespace vcl {

class BevelView;

class TBevel : public TControl {
public:
    explicit TBevel(TComponent* owner);

    std::string ClassName() const override { return "TBevel"; }
    // Shape (bsBox, bsTopLine) and Style (bsLowered, bsRaised) besides the
    // settings of every control.
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;

    const BevelView& view() const { return *view_; }

private:
    BevelView* view_;  // the control's widget
};

} // namespace vcl

// TGauge: the progress pie. Progress is kept within MinValue to MaxValue;
// the gauge repaints at once, without waiting for the event loop, whenever
// the whole percentage it shows changes, and at no other setting.
#pragma once

#include "vcl/control.h"

#include <string>

namespace vcl {

class GaugeView;

class TGauge : public TControl {
public:
    explicit TGauge(TComponent* owner);

    std::string ClassName() const override { return "TGauge"; }
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;

    int Progress() const { return progress_; }
    void SetProgress(int progress);
    int PercentDone() const;

    const GaugeView& view() const { return *view_; }

private:
    GaugeView* view_;  // the control's widget
    int min_value_ = 0;
    int max_value_ = 100;
    int progress_ = 0;
};

} // namespace vcl

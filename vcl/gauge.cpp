/*
 * Keeps a gauge's range and progress and hands its view the whole percentage to draw. Settings for
 * colours, border and text go straight to the view, which stores them; each colour setting passes
 * the other two back unchanged, because the view takes all three together.
 */
#include "vcl/gauge.h"

#include "vcl/form_description.h"
#include "vcl/gauge_view.h"
#include "vcl/system_colors.h"

#include <algorithm>

namespace vcl {

TGauge::TGauge(TComponent* owner) : TControl(owner, new GaugeView), view_(static_cast<GaugeView*>(widget()))
{
}

void TGauge::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    const std::string& name = setting.name();
    if (name == "Kind")
        setting.one_of({"gkPie"});  // the one kind the program shows
    else if (name == "ForeColor")
        view_->set_colors(named_color(setting), view_->back_color(), view_->face_color());
    else if (name == "BackColor")
        view_->set_colors(view_->fore_color(), named_color(setting), view_->face_color());
    else if (name == "Color")
        view_->set_colors(view_->fore_color(), view_->back_color(), named_color(setting));
    else if (name == "BorderStyle")
        view_->set_bordered(setting.one_of({"bsNone", "bsSingle"}) == "bsSingle");
    else if (name == "ShowText")
        view_->set_show_text(setting.boolean());
    else if (name == "MinValue")
        min_value_ = setting.integer();
    else if (name == "MaxValue")
        max_value_ = setting.integer();
    else if (name == "Progress")
        SetProgress(setting.integer());
    else
        TControl::SetProperty(setting, handlers);
}

int TGauge::PercentDone() const
{
    // Widened before subtracting, as the distance between two ints may not fit in an int. An empty
    // or reversed range counts as 0 percent, which also avoids dividing by zero.
    const long long range = static_cast<long long>(max_value_) - min_value_;
    if (range <= 0)
        return 0;
    // The fraction is cut off: 200 in a range of 0 to 300 shows 66.
    return static_cast<int>((static_cast<long long>(progress_) - min_value_) * 100 / range);
}

void TGauge::SetProgress(int progress)
{
    // std::clamp needs its upper bound no lower than its lower one, so a maximum below the minimum
    // is raised to it.
    progress = std::clamp(progress, min_value_, std::max(min_value_, max_value_));
    if (progress == progress_)
        return;
    // Taken before progress_ changes, to compare with afterwards.
    const int shown = PercentDone();
    progress_ = progress;
    view_->set_percent(PercentDone());
    if (PercentDone() != shown)
        view_->repaint();
}

} // namespace vcl

// TButton: a push button. A click first gives the form the button's modal
// result (when it has one), then runs OnClick. Enter on a focused button
// clicks it; Enter elsewhere on the form clicks the default button.
#pragma once

#include "vcl/control.h"
#include "vcl/events.h"

#include <string>

class QPushButton;

namespace vcl {

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);

    std::string ClassName() const override { return "TButton"; }
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    bool Default() const { return default_; }
    int ModalResult() const { return modal_result_; }

    // What a click does, for the button's widget and for the program alike.
    void Click();

private:
    QPushButton* button_;  // the control's widget
    TNotifyEvent on_click_;
    bool default_ = false;
    int modal_result_ = 0;
};

} // namespace vcl

/*
 * Wraps a Qt push button as a control that is set up from named form properties. The widget's
 * clicked signal and direct calls from the program both end in Click, so they have the same
 * effect.
 */
#include "vcl/button.h"

#include "vcl/form_description.h"
#include "vcl/forms.h"
#include "vcl/handler_table.h"

#include <QPushButton>

namespace vcl {

TButton::TButton(TComponent* owner)
    : TControl(owner, new QPushButton), button_(static_cast<QPushButton*>(widget()))
{
    // Outside a dialog Qt's buttons ignore Enter unless told otherwise.
    button_->setAutoDefault(true);
    // With the button as context object, Qt drops this connection when the widget is destroyed.
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { Click(); });
}

void TButton::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    const std::string& name = setting.name();
    if (name == "Caption") {
        SetCaption(setting.text());
    } else if (name == "OnClick") {
        on_click_ = handlers.find(setting);
    } else if (name == "Default") {
        default_ = setting.boolean();
        button_->setDefault(default_);
    } else if (name == "ModalResult") {
        modal_result_ = setting.integer();
    } else {
        TControl::SetProperty(setting, handlers);
    }
}

std::string TButton::Caption() const
{
    return button_->text().toStdString();
}

void TButton::SetCaption(const std::string& caption)
{
    button_->setText(QString::fromStdString(caption));
}

void TButton::Click()
{
    // Zero means no result, so the form's value is left alone; an owner that is not a form is
    // skipped, and the handler is still dispatched.
    if (modal_result_ != 0) {
        if (auto* form = dynamic_cast<TForm*>(Owner()))
            form->SetModalResult(modal_result_);
    }
    dispatch_event(on_click_, this);
}

} // namespace vcl

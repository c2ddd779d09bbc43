#include "vcl/forms.h"

#include "vcl/application.h"
#include "vcl/button.h"
#include "vcl/client_area.h"
#include "vcl/control.h"
#include "vcl/font_settings.h"
#include "vcl/form_description.h"
#include "vcl/form_loader.h"
#include "vcl/form_window.h"
#include "vcl/handler_table.h"
#include "vcl/main_menu.h"
#include "vcl/system_colors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace vcl {

TForm::TForm(TComponent* owner, std::string class_name)
    : TComponent(owner), class_name_(std::move(class_name)), window_(new FormWindow(*this))
{
}

TForm::~TForm()
{
    DestroyComponents();  // the controls first: their widgets sit in the window
    delete window_.data();
}

void TForm::LoadDescription(std::string_view text, const HandlerTable& handlers)
{
    load_form(*this, parse_form_description(text), handlers);
}

void TForm::DoCreate()
{
    dispatch_event(on_create_, this);
}

void TForm::SetProperty(const FormProperty& setting, const HandlerTable& handlers)
{
    const std::string& name = setting.name();
    if (name == "Left") {
        window_->move(setting.integer(), window_->y());
    } else if (name == "Top") {
        window_->move(window_->x(), setting.integer());
    } else if (name == "Width" || name == "ClientWidth") {
        // Before the window manager has framed the window its outer size
        // is not known; the designed outer size serves as the client's.
        window_->resize(setting.integer(), window_->height());
    } else if (name == "Height" || name == "ClientHeight") {
        window_->resize(window_->width(), setting.integer());
    } else if (name == "Caption") {
        window_->setWindowTitle(QString::fromStdString(setting.text()));
    } else if (name == "Color") {
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, named_color(setting));
        window_->setPalette(palette);
    } else if (name == "Menu") {
        menu_name_ = setting.identifier();
    } else if (name == "OnCreate") {
        on_create_ = handlers.find(setting);
    } else if (name == "WindowState") {
        maximized_ = setting.one_of({"wsNormal", "wsMaximized"}) == "wsMaximized";
    } else if (name == "BorderStyle") {
        dialog_frame_ = setting.one_of({"bsSizeable", "bsDialog"}) == "bsDialog";
    } else if (name == "Position") {
        centred_ = setting.one_of({"poDesigned", "poScreenCenter"}) == "poScreenCenter";
    } else if (!apply_font_setting(*window_, setting)) {
        TComponent::SetProperty(setting, handlers);
    }
}

void TForm::InsertChild(TComponent& child)
{
    if (auto* control = dynamic_cast<TControl*>(&child))
        control->PlaceOn(&window_->client_area());
}

void TForm::Loaded()
{
    if (!menu_name_.empty()) {
        auto* menu = dynamic_cast<TMainMenu*>(FindComponent(menu_name_));
        if (menu == nullptr)
            throw EFormError(Name() + ": its menu " + menu_name_ + " is not a TMainMenu of the form");
        window_->set_menu_bar(menu->menu_bar());
    }
    if (dialog_frame_) {
        window_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        window_->setFixedSize(window_->size());
    }
}

std::string TForm::Caption() const
{
    return window_->windowTitle().toStdString();
}

QWidget* TForm::window() const
{
    return window_;
}

ClientArea& TForm::client_area() const
{
    return window_->client_area();
}

bool TForm::Visible() const
{
    return window_->isVisible();
}

void TForm::Show()
{
    if (centred_)
        centre_on_screen();
    if (maximized_)
        window_->showMaximized();
    else
        window_->show();
}

void TForm::centre_on_screen()
{
    const QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame = window_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window_->move(frame.topLeft());
}

int TForm::ShowModal()
{
    modal_result_ = mrNone;
    window_->setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    modal_loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    modal_loop_ = nullptr;
    window_->hide();
    window_->setWindowModality(Qt::NonModal);
    return modal_result_;
}

void TForm::SetModalResult(int result)
{
    modal_result_ = result;
    // The loop ends once the handler that set the result has returned, so
    // a handler may still change it (OK sets mrOk, then Close mrCancel).
    if (result != mrNone && modal_loop_ != nullptr)
        modal_loop_->quit();
}

void TForm::Close()
{
    if (modal_loop_ != nullptr)
        SetModalResult(mrCancel);
    else
        window_->close();
}

bool TForm::window_closing()
{
    if (modal_loop_ != nullptr) {
        SetModalResult(mrCancel);
        return false;  // ShowModal hides the window itself
    }
    if (Application != nullptr && Application->MainForm() == this)
        QCoreApplication::quit();
    return true;
}

bool TForm::click_default_button()
{
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* button = dynamic_cast<TButton*>(Components(i));
        if (button != nullptr && button->Default() && button->Enabled() && button->Visible()) {
            button->Click();
            return true;
        }
    }
    return false;
}

void TForm::missing(const std::string& name) const
{
    throw EFormError(Name() + " has no control " + name + " of the kind " + class_name_ + " expects");
}

} // namespace vcl

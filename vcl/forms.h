// TForm: a window whose controls come from a form description. A window
// class derives from it, loads its description in its constructor, binds
// its fields to the loaded controls by name and then runs DoCreate.
#pragma once

#include "vcl/component.h"
#include "vcl/events.h"
#include "vcl/form_error.h"

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QEventLoop;
class QWidget;

namespace vcl {

class ClientArea;
class FormWindow;
class HandlerTable;

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class TForm : public TComponent {
public:
    ~TForm() override;

    std::string ClassName() const override { return class_name_; }
    // The window's own settings: Left, Top, Width and Height (the outer
    // size) or ClientWidth and ClientHeight, Caption, Color, the Font
    // settings, Menu, WindowState, BorderStyle, Position and OnCreate.
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;
    // Takes controls, which are placed on the client area, and the menu and
    // dialogs, which have no place.
    void InsertChild(TComponent& child) override;
    void Loaded() override;

    std::string Caption() const;
    // Shows the window, the focus in the first control of the tab order
    // that can take it.
    void Show();
    // Shows the window modal to the whole application and returns once a
    // modal result is set (a button's, or mrCancel from Close or the close
    // box); the window is hidden again by then.
    int ShowModal();
    // A modal window gets mrCancel; any other one closes, and the main form
    // ends the program.
    void Close();
    bool Visible() const;

    int ModalResult() const { return modal_result_; }
    void SetModalResult(int result);

    QWidget* window() const;
    // The surface the controls sit on; the layout's coordinates are its own.
    ClientArea& client_area() const;

protected:
    TForm(TComponent* owner, std::string class_name);

    // Builds the controls from the description; throws EFormError.
    void LoadDescription(std::string_view text, const HandlerTable& handlers);
    // The loaded component of that name and kind; throws EFormError when
    // there is none.
    template <class Kind>
    Kind* Bind(const std::string& name) const;
    // Runs OnCreate.
    void DoCreate();

    // For handlers that are methods of the window: Handler(&TForm1::start).
    template <class Window>
    TNotifyEvent Handler(void (Window::*method)(TObject*));

private:
    friend class FormWindow;
    // The window asks whether it may close.
    bool window_closing();
    // Enter went to no control that takes it; true when a default button
    // took it.
    bool click_default_button();
    // Gives the window its designed outer size and place, or centres it,
    // with the frame the window manager gives it now: the first time it is
    // shown in its normal state and whenever that frame has changed since.
    // Maximized, the window has a frame of its own and is left alone.
    void place_in_frame();
    // Centres the window with that frame round it.
    void centre_on_screen(const QMargins& frame);
    void settle_tab_order();
    void focus_first_control();
    [[noreturn]] void missing(const std::string& name) const;

    std::string class_name_;
    QPointer<FormWindow> window_;
    std::vector<QPointer<QWidget>> tab_chain_;  // the controls Tab visits, in order
    std::string menu_name_;
    TNotifyEvent on_create_;
    QEventLoop* modal_loop_ = nullptr;
    int modal_result_ = mrNone;
    QPoint designed_corner_;             // the frame's
    QSize outer_size_;                   // with the frame; invalid when the description gives the client's size
    std::optional<QMargins> placed_in_frame_;  // the frame the window was last placed with
    bool maximized_ = false;
    bool centred_ = false;
    bool dialog_frame_ = false;
};

template <class Kind>
Kind* TForm::Bind(const std::string& name) const
{
    auto* component = dynamic_cast<Kind*>(FindComponent(name));
    if (component == nullptr)
        missing(name);
    return component;
}

template <class Window>
TNotifyEvent TForm::Handler(void (Window::*method)(TObject*))
{
    auto* window = static_cast<Window*>(this);
    return [window, method](TObject* sender) { (window->*method)(sender); };
}

} // namespace vcl

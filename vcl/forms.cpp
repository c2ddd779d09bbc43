/*
 * Turns the settings of a form description into a live window and runs it, modal or not.
 * SetProperty applies some settings at once and keeps others: the menu's name and the dialog frame
 * for Loaded, when the components exist, the centring and maximizing for Show. Loaded also settles
 * the tab chain from which Show picks the first focus. Placing is tried again on window events,
 * because the frame is known only once the window manager has made it. ShowModal, SetModalResult,
 * Close and window_closing work together through modal_loop_, which is set only while a modal loop
 * runs.
 */
#include "vcl/forms.h"

#include "vcl/application.h"
#include "vcl/button.h"
#include "vcl/client_area.h"
#include "vcl/control.h"
#include "vcl/file_dialog.h"
#include "vcl/font_settings.h"
#include "vcl/form_description.h"
#include "vcl/form_loader.h"
#include "vcl/form_window.h"
#include "vcl/frame_extents.h"
#include "vcl/handler_table.h"
#include "vcl/main_menu.h"
#include "vcl/system_colors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <map>

namespace vcl {

namespace {

using ControlsByWidget = std::map<const QWidget*, TControl*>;

// A negative TabOrder sorts behind the others: orders 1, -1 and 0 are visited as 0, 1, -1.
int tab_position(const TControl* control)
{
    return control->TabOrder() < 0 ? std::numeric_limits<int>::max() : control->TabOrder();
}

// The controls Tab visits in a container, by tab order and then as listed,
// each container's own controls right after it.
void collect_tab_chain(const QWidget& container, const ControlsByWidget& controls, std::vector<QPointer<QWidget>>& chain)
{
    std::vector<TControl*> placed;
    for (const QObject* child : container.children()) {
        // A child that is no widget casts to null, and one that belongs to no control is not in
        // the map; both are passed over with whatever lies below them.
        const auto found = controls.find(qobject_cast<const QWidget*>(child));
        if (found != controls.end())
            placed.push_back(found->second);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const TControl* a, const TControl* b) { return tab_position(a) < tab_position(b); });
    for (TControl* control : placed) {
        // A control that Tab does not stop at stays out of the chain, but its children are still
        // collected below.
        if (control->widget()->focusPolicy() & Qt::TabFocus)
            chain.emplace_back(control->widget());
        collect_tab_chain(*control->widget(), controls, chain);
    }
}

} // namespace

TForm::TForm(TComponent* owner, std::string class_name)
    : TComponent(owner), class_name_(std::move(class_name)), window_(new FormWindow(*this))
{
    // A window owned by another stays above it on the desktop, as dialogs do.
    if (auto* owner_form = dynamic_cast<TForm*>(owner))
        window_->setParent(owner_form->window(), Qt::Window);
}

TForm::~TForm()
{
    DestroyComponents();  // the controls first: their widgets sit in the window
    // The QPointer reads null if Qt has already deleted the window along with its parent window,
    // and deleting null does nothing.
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
        // The corner is kept as well as applied, since place_in_frame needs it again once the
        // frame is known. A coordinate not yet given counts as 0.
        designed_corner_.setX(setting.integer());
        window_->move(designed_corner_);
    } else if (name == "Top") {
        designed_corner_.setY(setting.integer());
        window_->move(designed_corner_);
    } else if (name == "Width" || name == "Height") {
        // Until the window manager has framed the window its frame is not
        // known; the designed outer size serves as the client's till then.
        (name == "Width" ? outer_size_.rwidth() : outer_size_.rheight()) = setting.integer();
        // Each setting brings one side only, so the other keeps the window's present value.
        window_->resize(name == "Width" ? setting.integer() : window_->width(),
                        name == "Height" ? setting.integer() : window_->height());
    } else if (name == "ClientWidth") {
        // outer_size_ is left at its invalid default here, which tells place_in_frame not to work
        // out the client's geometry from an outer size.
        window_->resize(setting.integer(), window_->height());
    } else if (name == "ClientHeight") {
        window_->resize(window_->width(), setting.integer());
    } else if (name == "Caption") {
        window_->setWindowTitle(QString::fromStdString(setting.text()));
    } else if (name == "Color") {
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, named_color(setting));
        window_->setPalette(palette);
    } else if (name == "Menu") {
        // The form's settings come before its components are created, so the menu can only be
        // looked up in Loaded.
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
    else if (dynamic_cast<TMainMenu*>(&child) == nullptr && dynamic_cast<TFileDialog*>(&child) == nullptr)
        TComponent::InsertChild(child);  // fails: an item belongs in a menu
}

void TForm::Loaded()
{
    if (!menu_name_.empty()) {
        auto* menu = dynamic_cast<TMainMenu*>(FindComponent(menu_name_));
        if (menu == nullptr)
            throw EFormError(Name() + ": its menu " + menu_name_ + " is not a TMainMenu of the form");
        window_->set_menu_bar(menu->menu_bar());
    }
    settle_tab_order();
    if (dialog_frame_) {
        // CustomizeWindowHint drops the default decorations, leaving the title and close box named
        // here. Changing the flags hides a window that is already on the screen, so this belongs
        // before Show.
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

void TForm::settle_tab_order()
{
    // The walk below goes through Qt's widget tree, which knows nothing of TabOrder; this map
    // leads from a widget back to its control.
    ControlsByWidget controls;
    for (int i = 0; i < ComponentCount(); ++i) {
        if (auto* control = dynamic_cast<TControl*>(Components(i)))
            controls[control->widget()] = control;
    }
    tab_chain_.clear();
    collect_tab_chain(window_->client_area(), controls, tab_chain_);
    // setTabOrder links one pair at a time and the pairs must come in chain order: A to B, then B
    // to C. A chain of one or none needs no link.
    for (std::size_t i = 1; i < tab_chain_.size(); ++i)
        QWidget::setTabOrder(tab_chain_[i - 1], tab_chain_[i]);
}

void TForm::Show()
{
    if (centred_)
        centre_on_screen({});  // as well as it can be known before the frame
    if (maximized_)
        window_->showMaximized();
    else
        window_->show();
    place_in_frame();
    // This has to follow showing the window, because widgets that are not visible are passed over.
    focus_first_control();
}

void TForm::place_in_frame()
{
    // In these states the window manager decides the geometry, so the designed one waits for the
    // normal state.
    constexpr Qt::WindowStates not_placed = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if (!window_->isVisible() || (window_->windowState() & not_placed))
        return;
    const QWindow* handle = window_->windowHandle();
    const QMargins frame = published_frame(*window_).value_or(handle != nullptr ? handle->frameMargins() : QMargins());
    // With the frame unchanged the window stays where the user has moved it. The optional starts
    // empty and so differs from every frame, which lets the first placing through.
    if (placed_in_frame_ == frame)
        return;
    // Noted before the geometry is set, since setGeometry can send move and resize events that
    // lead straight back here; they then find the frame unchanged and stop.
    placed_in_frame_ = frame;
    // The client's place and size from the frame's: Qt's own placing of a
    // frame's corner goes by its idea of the frame, which may lag.
    const QPoint client_offset(frame.left(), frame.top());
    // For a corner at 100, 50, an outer size of 400 by 300 and a frame of 4 left, 30 top, 4 right
    // and 4 bottom, the client is asked to 104, 80 with 392 by 266.
    if (outer_size_.width() > 0 && outer_size_.height() > 0)
        window_->setGeometry(QRect(designed_corner_ + client_offset, outer_size_.shrunkBy(frame)));
    if (centred_)
        centre_on_screen(frame);
}

void TForm::focus_first_control()
{
    // A widget that already holds the window's focus keeps it when the window is shown again.
    if (window_->focusWidget() != nullptr)
        return;
    for (const QPointer<QWidget>& widget : tab_chain_) {
        // The pointer is null once its widget has been deleted. A widget inside a hidden container
        // does not count as visible either.
        if (widget != nullptr && widget->isEnabled() && widget->isVisible()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TForm::centre_on_screen(const QMargins& frame)
{
    const QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // The whole frame is centred, not the client. A client of 392 by 266 in a frame of 4, 30, 4
    // and 4 makes 400 by 300; on a free area of 1920 by 1080 from 0, 0 the frame starts at 760,
    // 390 and the client at 764, 420.
    QRect outer(QPoint(), window_->size().grownBy(frame));
    outer.moveCenter(screen->availableGeometry().center());
    window_->setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), window_->size()));
}

int TForm::ShowModal()
{
    // Clears the result of an earlier run, which would otherwise still be there to read.
    modal_result_ = mrNone;
    // Qt takes up a change of modality only when the window is next shown, so it is set before
    // Show.
    window_->setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    modal_loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop is a local, so the pointer must not outlive this call; null also makes Close and
    // the close box act as for an ordinary window again.
    modal_loop_ = nullptr;
    window_->hide();
    window_->setWindowModality(Qt::NonModal);
    return modal_result_;
}

void TForm::SetModalResult(int result)
{
    // Setting mrNone never ends the loop, nor does it keep it going once an earlier result has
    // called quit.
    modal_result_ = result;
    // The loop ends once the handler that set the result has returned, so
    // a handler may still change it (OK sets mrOk, then Close mrCancel).
    if (result != mrNone && modal_loop_ != nullptr)
        modal_loop_->quit();
}

void TForm::Close()
{
    // Without a modal loop, close() comes back through the window's closeEvent to window_closing,
    // so both ways of closing share its rules.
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
        // The first match in component order wins; a default button that is disabled or hidden is
        // passed over in favour of a later one.
        if (button != nullptr && button->Default() && button->Enabled() && button->Visible()) {
            button->Click();
            return true;
        }
    }
    // Tells the window to give the key its ordinary handling.
    return false;
}

void TForm::missing(const std::string& name) const
{
    throw EFormError(Name() + " has no control " + name + " of the kind " + class_name_ + " expects");
}

} // namespace vcl

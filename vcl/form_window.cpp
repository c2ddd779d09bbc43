#include "vcl/form_window.h"

#include "vcl/client_area.h"
#include "vcl/forms.h"

#include <QCloseEvent>
#include <QEvent>
#include <QWindow>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vcl {

FormWindow::FormWindow(TForm& form)
    : form_(form), scroll_area_(new QScrollArea), client_area_(new ClientArea),
      frame_watcher_(*this, [this] { form_.place_in_frame(); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll_area_->setFrameShape(QFrame::NoFrame);
    scroll_area_->setFocusPolicy(Qt::NoFocus);  // Tab goes round the controls only
    scroll_area_->setBackgroundRole(QPalette::Window);
    // The area fills the window when the window is larger than the layout
    // and scrolls when it is smaller.
    scroll_area_->setWidgetResizable(true);
    scroll_area_->setWidget(client_area_);
    layout->addWidget(scroll_area_);
}

void FormWindow::set_menu_bar(QWidget* bar)
{
    layout()->setMenuBar(bar);
}

bool FormWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        // The window manager may have framed the window anew.
        form_.place_in_frame();
        break;
    default:
        break;
    }
    return handled;
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    if (form_.window_closing())
        event->accept();
    else
        event->ignore();
}

void FormWindow::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && form_.click_default_button())
        return;
    QWidget::keyPressEvent(event);
}

} // namespace vcl

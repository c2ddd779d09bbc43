// The top-level widget of a form: an optional menu bar over a scroll area
// holding the form's client area. It hands closing and the Enter key to its
// form.
#pragma once

#include "vcl/frame_extents.h"

#include <QWidget>

class QScrollArea;

namespace vcl {

class ClientArea;
class TForm;

class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm& form);

    ClientArea& client_area() const { return *client_area_; }
    void set_menu_bar(QWidget* bar);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TForm& form_;
    QScrollArea* scroll_area_;
    ClientArea* client_area_;
    FrameWatcher frame_watcher_;
};

} // namespace vcl

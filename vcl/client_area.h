// The surface a form's controls sit on, inside the form's scroll area. It is
// always at least as large as its controls reach, so that the scroll area
// shows scroll bars when the window is smaller than the layout.
#pragma once

#include <QWidget>

namespace vcl {

class ClientArea : public QWidget {
public:
    ClientArea();

    // The bottom-right corner of the visible controls, from the top-left
    // corner of the area.
    QSize layout_extent() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit_to_controls();
};

} // namespace vcl

/*
 * Keeps a widget's minimum size large enough for its visible children. event installs a filter on
 * child widgets as they are added, and eventFilter refits when one moves, resizes, shows or hides.
 */
#include "vcl/client_area.h"

#include <QChildEvent>

namespace vcl {

ClientArea::ClientArea()
{
    setAutoFillBackground(true);
}

QSize ClientArea::layout_extent() const
{
    const QRect reach = childrenRect();  // visible controls only
    if (reach.isEmpty())
        return {0, 0};
    // Measured from the origin: children starting at x = 20 and spanning 100 need a width of 120.
    return {reach.x() + reach.width(), reach.y() + reach.height()};
}

bool ClientArea::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool ClientArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The filter stays on a child that moves to another parent.
        if (watched->parent() == this)
            fit_to_controls();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ClientArea::fit_to_controls()
{
    const QSize extent = layout_extent();
    if (extent != minimumSize())
        setMinimumSize(extent);
}

} // namespace vcl

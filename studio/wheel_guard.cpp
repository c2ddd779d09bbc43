#include "studio/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace kovrel::studio {
namespace {

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* control = static_cast<QWidget*>(watched);
        if (control->hasFocus())
            return false;
        // Ignored and kept from the control: the application hands it on
        // to the control's parents, the scroll area among them.
        event->ignore();
        return true;
    }
};

} // namespace

void guard_wheel(QWidget* control)
{
    // A control takes the focus by click or Tab, never by the wheel alone.
    control->setFocusPolicy(Qt::StrongFocus);
    // One guard for each control, owned by it.
    control->installEventFilter(new WheelGuard(control));
}

void guard_wheel_in(QWidget* panel)
{
    for (QAbstractSpinBox* box : panel->findChildren<QAbstractSpinBox*>())
        guard_wheel(box);
    for (QComboBox* box : panel->findChildren<QComboBox*>())
        guard_wheel(box);
}

} // namespace kovrel::studio

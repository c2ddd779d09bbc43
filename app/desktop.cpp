#include "app/desktop.h"

#include "app/lazy_icon.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace kovrel {

namespace {

// The sizes of the icon built in, one folder each ("48x48"), as in the
// icon theme.
constexpr const char* built_in_icons = ":/icons";

// Each size read only when drawn: at start no picture is decoded, and a
// theme that has the icon leaves the built-in one unread.
QIcon built_in_icon()
{
    return lazy_icon(QString::fromLatin1(built_in_icons), QString::fromLatin1(application_id) + ".png");
}

// Gives every window the program's icon once the first of them is on the
// screen. The window system takes each size of the icon as soon as it is
// set (the theme looked up, the pictures decoded), which would otherwise
// come before the first window is mapped; a window manager shows the icon
// as soon as it arrives.
class IconOnceShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* window = event->type() == QEvent::Expose ? qobject_cast<QWindow*>(watched) : nullptr;
        if (window != nullptr && window->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After the window has drawn itself.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QGuiApplication::setWindowIcon(program_icon());
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

QIcon program_icon()
{
    return QIcon::fromTheme(QString::fromLatin1(application_id), built_in_icon());
}

void show_as_desktop_program()
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(application_id));
    QGuiApplication::instance()->installEventFilter(new IconOnceShown);
}

} // namespace kovrel

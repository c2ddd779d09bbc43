#include "vcl/events.h"

#include "vcl/application.h"

#include <QCoreApplication>

#include <exception>

namespace vcl {

void dispatch_event(const TNotifyEvent& handler, TObject* sender)
{
    if (!handler)
        return;
    try {
        handler(sender);
    } catch (const std::exception& error) {
        // Every error the program raises is a std::exception: the class
        // library's, the file routines' and the standard library's.
        if (Application != nullptr)
            Application->ShowException(error);
        else
            show_error_box(title_from_program_file(QCoreApplication::applicationFilePath().toStdString()), error);
    }
}

} // namespace vcl

#include "app/open_on_start.h"

#include "ui/main_form.h"
#include "vcl/events.h"

#include <QTimer>
#include <QWidget>

namespace kovrel {

void open_when_shown(ui::TForm1& form, const std::string& file)
{
    // The window is the timer's context: should it go first, nothing opens.
    QTimer::singleShot(0, form.window(), [&form, file] {
        vcl::dispatch_event([&form, &file](vcl::TObject*) { form.open_depth_map(file); }, &form);
    });
}

} // namespace kovrel

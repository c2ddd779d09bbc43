// A depth map named when the program starts, opened once the window is up.
#pragma once

#include <string>

namespace ui {
class TForm1;
}

namespace kovrel {

// Opens file in form as "Otevřít BMP" does after its dialog, as soon as the
// event loop runs with the window shown; an error goes to the error box and
// the window carries on.
void open_when_shown(ui::TForm1& form, const std::string& file);

} // namespace kovrel

// How the program shows itself to the desktop: its icon, and the desktop
// entry its windows belong to.
#pragma once

#include <QIcon>

namespace kovrel {

// The program's id: the name of its desktop entry and of its icon.
inline constexpr const char* application_id = "cz.kovrel.Kovrel";

// The icon theme's icon of the program when the theme has one, as an
// installed program does; else the icon built into the program.
QIcon program_icon();

// Every window of the program belongs to its desktop entry and shows its
// icon, given once the first window is on the screen, so that the window's
// start does not wait for it. Once the application object is there.
void show_as_desktop_program();

} // namespace kovrel

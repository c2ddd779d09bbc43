// Colours that the pictures take from the window, for the window and the
// headless converter alike.
#pragma once

#include <cstdint>

namespace picture {

// The standard light button face (0xF0F0F0): the main window's background
// unless the desktop's palette gives another, and so the background of a
// pattern smaller than the tile.
inline constexpr std::uint32_t standard_button_face = 0xFFF0F0F0u;

} // namespace picture

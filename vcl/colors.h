// Colours the windows and the headless converter share.
#pragma once

#include <cstdint>

namespace vcl {

// The standard light button face (0xF0F0F0): the main window's background
// unless the desktop's palette gives another.
inline constexpr std::uint32_t standard_button_face = 0xFFF0F0F0u;

} // namespace vcl

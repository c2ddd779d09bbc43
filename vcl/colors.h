// The window's colours, as the controls know them.
#pragma once

#include "picture/colors.h"

namespace vcl {

using picture::standard_button_face;

} // namespace vcl

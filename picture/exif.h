// The one fact of EXIF data the readers take: the Orientation, which a
// camera writes instead of turning its pixels (orientation.h says how a
// picture is turned by it).
#pragma once

#include "picture/orientation.h"

#include <cstdint>
#include <span>

namespace picture {

// The Orientation of EXIF data: the TIFF structure it holds (from its byte
// order mark on), its first directory's tag 274. As stored (top_left) when
// there is none, the data is cut short, or the value is not a single short.
Orientation exif_orientation(std::span<const std::uint8_t> tiff);

} // namespace picture

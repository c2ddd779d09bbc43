// GIF pictures through giflib: the first frame, as a viewer shows it before
// the second. The logical screen is filled with the GIF's background colour
// (black when it has no global palette), the frame is drawn at its place
// with its own palette or the global one, and its transparent pixels are
// left undrawn, so that the background shows there as around the frame. A
// first frame that reaches past the screen makes the screen larger.
// Interlaced frames are put back in order. giflib is loaded on the first
// GIF read (reader_library.h): when it cannot be, the readers throw
// EUnsuitablePicture naming it.
#pragma once

#include "picture/raster.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace picture {

class Input;
class LumaRows;

// Whether the bytes start with "GIF87a" or "GIF89a"; 6 bytes are enough.
bool has_gif_signature(std::span<const std::uint8_t> start);

// Reads a GIF's first frame on its screen as opaque pixels 0xFFRRGGBB. The
// rest of the file is only stepped over, to add a note for the caller to
// show, which names no file, when there are more frames ("first frame of
// 12") or when the file is damaged after the first frame. Throws
// EUnsuitablePicture with the reason when the screen or the frame is larger
// than picture::max_pixels (checked before anything that size is allocated) or
// the frame does not decode, EReadError when the input ends before the
// first frame does or cannot be read.
Raster read_gif(Input& input, std::vector<std::string>& notes);

// The same picture's levels (depth_map.h) a row at a time: the frame's
// palette indices are held, one byte a pixel, and the rows made from them.
// Notes and errors as read_gif's, all thrown here.
std::unique_ptr<LumaRows> gif_luma_rows(Input& input, std::vector<std::string>& notes);

} // namespace picture

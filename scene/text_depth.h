// Depth from typed text: the letters standing at the nearest level, their
// edges rounded inside the outline, on a background at level 0.
#pragma once

#include "scene/depth_image.h"

#include <string>

namespace scene {

inline constexpr const char* default_font = "sans-serif:bold";
inline constexpr double text_width_share = 0.8;   // the ink box fills 80 % of the width
inline constexpr double text_height_share = 0.7;  // or 70 % of the height, whichever is smaller
inline constexpr double edge_share = 1.0 / 12;    // the rounded edge: 1/12 of the line height

// A font as a file and the face in it.
struct FontFace {
    std::string file;
    int index = 0;
};

// The font a name stands for: a file when one of that name exists, else a
// fontconfig pattern ("DejaVu Sans:bold") as fontconfig matches it. Throws
// SceneError font_not_found when the pattern's family is not among the
// match's families (generic ones, sans-serif and the like, always match).
FontFace find_font(const std::string& font);

// The depth of the text (UTF-8; a newline breaks the line) in the font
// (see find_font), at width x height with 8-bit levels: each line shaped by
// HarfBuzz and centred on its advance, the lines a line spacing apart
// (ascender - descender + line gap), the ink box of the block scaled to
// text_width_share of the width or text_height_share of the height,
// whichever is smaller, and centred. Inside the letters, at distance t from
// the edge, the level is 255 sqrt(1 - (1 - t / r)^2) for t < r and 255
// beyond, r being edge_share of the line height. On `threads` threads (0:
// every core). Throws SceneError: font_not_found, also for a file that is
// no font, and nothing_to_draw for a text that leaves no ink.
DepthImage text_depth(const std::string& text, const std::string& font, int width, int height, int threads = 0);

} // namespace scene

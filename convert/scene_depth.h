// Depth made of text or a 3-D model in place of a depth map's file: kept as
// a fitted map is, so that every mode draws it as it draws a map; and the
// depth a stereogram used, saved as a gray PNG beside it.
#pragma once

#include "convert/fitted_map.h"
#include "scene/depth_image.h"
#include "scene/model.h"
#include "scene/model_depth.h"
#include "stereo/output_size.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace kovrel::convert {

// The output's size for text or a model when no size is given.
inline constexpr stereo::OutputSize scene_output_size{1280, 720};

// The most frames a turntable may have: a frame for each tenth of a degree.
inline constexpr int max_turntable_frames = 3600;

// The view of --view: "YAW,PITCH" or "YAW,PITCH,ROLL", each a number of
// degrees (decimals allowed, finite); none otherwise.
std::optional<scene::View> parse_view(std::string_view text);

// The view of a turntable's frame `frame` of `frames`: the yaw stepped by
// 360 / frames degrees from the view's.
scene::View turntable_view(const scene::View& start, int frame, int frames);

// The depth as a map of the output's own size lying over all of it, its
// levels the 8-bit ones the stereogram draws (round(v / 257)).
FittedDepthMap fitted_from(const scene::DepthImage& image);

// The text's depth at the size, in the font (see scene::text_depth).
// Throws scene::SceneError.
scene::DepthImage text_depth_image(const std::string& text, const std::string& font, stereo::OutputSize size);
// The model's depth seen from the view at the size, on every core.
// On `threads` threads (0: every core the process may use).
scene::DepthImage model_depth_image(const scene::Model& model, const scene::View& view, stereo::OutputSize size,
                                    int threads = 0);

// The depth the stereogram drew, turned over (65535 - v) for --invert, as
// a gray PNG file: 16-bit for an image of more than 8 bits, 8-bit otherwise.
// Read back as a depth map of the output's size it draws the same picture.
std::vector<std::uint8_t> depth_png(const scene::DepthImage& image, bool invert);

// A fitted depth map's levels as the stereogram drew them, turned over
// where the map lies for --invert (its margins stay 0): 16-bit when the
// map kept its 16-bit levels, else 8-bit.
scene::DepthImage drawn_depth(const FittedDepthMap& depth, bool invert);

// Where frame `frame` (from 0) of an animation saves its depth: the name
// itself for the first, and then _000002, _000003, ... before the
// extension ("depth.png", "depth_000002.png").
std::string frame_depth_name(const std::string& file, std::size_t frame);

// Saves the PNG as pictures are saved (picture::save_file), with its errors.
void save_depth_png(const std::string& file, const scene::DepthImage& image, bool invert);

} // namespace kovrel::convert

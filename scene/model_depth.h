// Depth of a 3-D model seen from a direction: orthographic along -Z after
// the model is turned, the nearest point at level 255, the farthest 32.
#pragma once

#include "scene/depth_image.h"
#include "scene/model.h"

namespace scene {

inline constexpr double model_share = 0.8;  // the projected box fills 80 % of the width or height
inline constexpr int nearest_level = 255;
inline constexpr int farthest_level = 32;

// The turn, in degrees: R = Rz(roll) Rx(pitch) Ry(yaw), all right-handed.
// At 0, 0, 0 the model's +Y is up, +X right, and it is seen from +Z;
// positive yaw swings its front to the right, positive pitch tips its top
// towards the viewer, positive roll turns it counter-clockwise.
struct View {
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
};

// The model turned and drawn at width x height with 16-bit levels: its
// projected bounding box fills model_share of the width or of the height,
// whichever is smaller, centred; the nearest visible point is at 255 (in
// 8-bit levels), the farthest point of the whole model at 32, linear in Z
// between, the background 0. Drawn by a z-buffer of 16 bits on `threads`
// threads (0: every core), the same bytes whatever their count.
DepthImage model_depth(const Model& model, const View& view, int width, int height, int threads = 0);

} // namespace scene

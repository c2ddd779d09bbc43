// Depth maps of six scenes at any size, for measuring how well a
// stereogram carries depth: a sphere, a ramp, steps, a torus, a post in
// front of a wall, and raised text.
#pragma once

#include "stereo/sized_conversion.h"

#include <string>
#include <vector>

namespace testing_support {

enum class Scene { sphere, ramp, steps, torus, post, text };

const std::vector<Scene>& all_scenes();
std::string scene_name(Scene scene);
// The scene's depth map at width x height, brighter nearer.
stereo::DepthLevels scene_depth(Scene scene, int width, int height);

} // namespace testing_support

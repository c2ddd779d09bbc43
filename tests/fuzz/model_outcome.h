// What the model fuzz target does with one input, shared with the replay in
// every build.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kovrel::fuzz {

// The formats an input may be in: its first byte, modulo their count, picks
// the extension the model is read as (assimp tries that format first, then
// the others of scene::model_formats); the rest are the file's bytes.
inline constexpr const char* model_extensions[] = {"obj", "stl", "ply", "gltf", "glb", "3mf"};

// Reads the model and draws its depth small. Gives "N triangles" for a
// model, the error's text for one refused, and a text starting "fault:"
// when a promise breaks: an exception other than scene::SceneError, or a
// level that is neither background nor between the far and near levels.
std::string model_outcome(std::span<const std::uint8_t> input);

} // namespace kovrel::fuzz

// A PLY file checked whole before assimp reads it: assimp's PLY reader runs
// past the end of a file cut short and loops for ever on a header cut
// short, so only a file whose header is whole and whose body holds exactly
// what the header declares is handed to it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace scene {

// Whether the library's reader would take the bytes for PLY: "ply" first, in any case.
bool looks_like_ply(std::span<const std::uint8_t> bytes);

// Nothing when the header is whole (a line "ply" first, its format, its elements and their
// properties of known types, "end_header") and the body holds every element
// it declares, in ASCII or either binary order; otherwise what is wrong.
std::optional<std::string> ply_problem(std::span<const std::uint8_t> bytes);

} // namespace scene

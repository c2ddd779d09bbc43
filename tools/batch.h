// A batch: the output name of each depth map, the output folder, and the
// conversions spread over threads.
#pragma once

#include "convert/parallel.h"
#include "tools/command_line.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kovrel::convert {

// The output of a depth map in FOLDER: its base name with the extension
// (from its last dot, unless that starts the name) replaced by the format's.
// Empty when the name has no base name ("maps/", "..").
std::string output_name(const std::string& depth_map, const std::string& folder, Format format);

struct OutputPlan {
    std::vector<std::string> outputs;  // one for each depth map, in order
    std::string problem;               // empty when the batch may run
};

// Every depth map's output, or what is wrong: a name without a base name,
// or two depth maps whose outputs would be the same file name.
OutputPlan plan_outputs(const std::vector<std::string>& depth_maps, const std::string& folder, Format format);

// Makes the folder and its missing parents, as mkdir -p does. Throws
// EFCreateError naming the folder when one cannot be made or a part of the
// path is no folder.
void make_folders(const std::string& folder);

} // namespace kovrel::convert

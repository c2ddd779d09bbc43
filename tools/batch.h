// A batch: the output name of each depth map, the output folder, and the
// conversions spread over threads.
#pragma once

#include "convert/depth_frames.h"
#include "convert/parallel.h"
#include "tools/command_line.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovrel::convert {

// The output of a depth map in FOLDER: its base name with the extension
// (from its last dot, unless that starts the name) replaced by the format's;
// for a frame of a video, the frame's number from 1 in six digits after
// the base name: "clip_000001.png". Empty when the name has no base name
// ("maps/", "..").
std::string output_name(const std::string& depth_map, const std::string& folder, Format format,
                        std::optional<std::int64_t> video_frame = std::nullopt);

struct OutputPlan {
    std::vector<std::string> outputs;  // one for each depth map, in order
    std::string problem;               // empty when the batch may run
};

// Every depth map's output, or what is wrong: a name without a base name,
// or two depth maps whose outputs would be the same file name.
OutputPlan plan_outputs(const std::vector<std::string>& depth_maps, const std::string& folder, Format format);
// The same for depth frames (a video's among them): one output each.
OutputPlan plan_outputs(const std::vector<DepthFrame>& frames, const std::string& folder, Format format);

// Makes the folder and its missing parents, as mkdir -p does. Throws
// EFCreateError naming the folder when one cannot be made or a part of the
// path is no folder.
void make_folders(const std::string& folder);

class Progress;

// Tells the progress display of a depth map that failed:
// "kovrel-convert: NAME: TEXT (reason)." or "...: Out of memory.". Nothing
// is allocated on the way, so that a map that failed for want of memory is
// named all the same.
void report_failure(Progress& progress, std::string_view depth_map, const std::exception& error) noexcept;

} // namespace kovrel::convert

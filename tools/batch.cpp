/*
 * Names the output of each depth map, makes the folder they go to, and passes failures on to the
 * progress display. A plan sends every name through output_name() and compares the results as
 * text; the first that is empty or already taken ends the plan with a problem. Outputs listed by
 * then stay in it, so the problem has to be looked at before the outputs.
 */
#include "tools/batch.h"

#include "convert/exporting.h"
#include "picture/errors.h"
#include "picture/formats.h"
#include "rtl/paths.h"
#include "tools/progress.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <tuple>

namespace kovrel::convert {

std::string output_name(const std::string& depth_map, const std::string& folder, Format format,
                        std::optional<std::int64_t> video_frame)
{
    std::string base = rtl::name_of(depth_map);
    if (base.empty() || base == "." || base == "..")
        return {};
    const auto dot = base.rfind('.');
    // A dot at position 0 stays, so ".depth" becomes ".depth.bmp", while "face.v2.png" loses only
    // its ".png".
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    if (video_frame) {
        char number[24];
        // Frame 0 gives "_000001"; a number above 999999 is written in full, wider than six
        // digits.
        std::snprintf(number, sizeof number, "_%06lld", static_cast<long long>(*video_frame + 1));
        base += number;
    }
    return rtl::joined(folder, base + std::string(picture::main_extension(*picture::format_called(format_name(format)))));
}

OutputPlan plan_outputs(const std::vector<std::string>& depth_maps, const std::string& folder, Format format)
{
    std::vector<DepthFrame> frames;
    for (const std::string& depth_map : depth_maps)
        frames.push_back({depth_map, std::nullopt});
    return plan_outputs(frames, folder, format);
}

OutputPlan plan_outputs(const std::vector<DepthFrame>& frames, const std::string& folder, Format format)
{
    OutputPlan plan;
    std::map<std::string, std::size_t> taken;  // output name -> depth map
    std::vector<std::string> depth_maps;
    for (const DepthFrame& frame : frames)
        depth_maps.push_back(frame.file);
    for (std::size_t i = 0; i < depth_maps.size(); ++i) {
        std::string output = output_name(depth_maps[i], folder, format, frames[i].video_frame);
        if (output.empty()) {
            plan.problem = "'" + depth_maps[i] + "' names no file";
            return plan;
        }
        // emplace() keeps an entry that is already there and points to it, so at->second is the
        // earlier map: "a.png" and "a.jpg" meet at "a.bmp" in a BMP batch.
        const auto [at, added] = taken.emplace(output, i);
        if (!added) {
            plan.problem = "'" + depth_maps[at->second] + "' and '" + depth_maps[i] + "' would both be written to '"
                + output + "'";
            return plan;
        }
        plan.outputs.push_back(std::move(output));
    }
    return plan;
}

void make_folders(const std::string& folder)
{
    // The path's bytes go to the system as they are, UTF-8 or not.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        throw picture::EFCreateError(folder);
}

void report_failure(Progress& progress, std::string_view depth_map, const std::exception& error) noexcept
{
    const picture::MessagePieces text = error_text_pieces(error);
    // Three fixed pieces and room for as many as the message can hold, all on the stack; the span
    // covers just those filled.
    std::array<std::string_view, 3 + std::tuple_size_v<decltype(text.pieces)>> line{"kovrel-convert: ", depth_map, ": "};
    std::copy_n(text.pieces.begin(), text.count, line.begin() + 3);
    progress.error(std::span(line.data(), 3 + text.count));
}

} // namespace kovrel::convert

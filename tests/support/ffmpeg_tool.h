// Videos made and taken apart by the ffmpeg and ffprobe programs, the
// reference the video tests hold ours against.
#pragma once

#include "temp_folder.h"

#include "picture/raster.h"

#include <string>
#include <vector>

namespace testing_support {

// Runs ffmpeg (or ffprobe) with the arguments, quietly and with no standard
// input; its exit status. Standard output goes to `output` when given.
int run_ffmpeg_tool(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& output = "/dev/null");

// Raw frames (each width x height, of the pixel format ffmpeg names:
// "gray", "gray16le", "bgra") encoded into `video` with the codec and
// options given ({"-c:v", "ffv1"}, say), at `rate` ("25", "30000/1001").
void encode_raw_video(const std::string& video, const Bytes& frames, const std::string& pixel_format, int width,
                      int height, const std::string& rate, const std::vector<std::string>& codec);

// Every frame of the video decoded by ffmpeg into raw pixels of that format,
// each once, whatever their timestamps.
Bytes decode_raw_video(const std::string& video, const std::string& pixel_format);

// What ffprobe says of the first video stream: "nb_frames", "r_frame_rate",
// "codec_name", "pix_fmt"; the format's "duration" too. Empty when it has
// no such entry.
std::string probe_video(const std::string& video, const std::string& entry);

// Frames of colours that change everywhere, as a stereogram's do, the
// same for the same seed.
std::vector<picture::Raster> noisy_frames(int width, int height, int count, unsigned seed);

// The frames' pixels one after the other, as ffmpeg's "bgra" gives them.
Bytes bgra_bytes(const std::vector<picture::Raster>& frames);

} // namespace testing_support

// One conversion as the converter runs it: a pattern and a depth map from a
// file or standard input, in any format that is read whatever their names
// (picture/formats.h), and the output
// into a file or standard output in the format chosen.
#pragma once

#include "convert/notes.h"
#include "convert/settings.h"
#include "picture/raster.h"
#include "rtl/file_descriptor.h"
#include "stereo/conversion.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace kovrel::convert {

inline constexpr const char* standard_stream = "-";

// The pattern picture: "-" reads standard input. What its reader notes
// (an animation's first frame) goes into notes.
picture::Raster load_pattern(const std::string& name, std::vector<std::string>& notes);
picture::Raster load_pattern(const std::string& name);  // the notes dropped

// A depth map open for reading, whichever way it is then read.
struct OpenDepthMap {
    rtl::FileDescriptor owned;  // none for standard input, which is read, never closed
    int fd = -1;
    struct stat status {};
    bool from_standard_input = false;
};

// Opens the depth map named ("-": standard input). Throws as the window's
// file routines do for a file that cannot be opened ("File not found"), and
// for a folder their text with the reason "it is a folder".
OpenDepthMap open_depth_map(const std::string& name);

struct Stereogram {
    picture::Raster picture;
    // For a BMP depth map whose header is not what the conversion takes: what
    // it describes (see depth_header_problem).
    std::optional<std::string> header_problem;
    // What the depth map's reader notes (an animation's first frame), and a
    // header not as the conversion takes it, for warnings that name the file.
    std::vector<Note> notes = {};
};

// Converts the depth map with the tile. The file is opened once and its first
// bytes read once: a PNG is checked and decoded first (640 x 480 gray, its
// samples as stored), a picture of another format that is read is decoded
// as --fit reads it and must be 640 x 480 (picture::EUnsuitableDepthMap
// otherwise, pointing to --fit); any other file's samples are read raw from
// byte 1078 as the window reads them, with the same error texts; a pipe or
// a device (and "-", standard input) is read as it comes. A depth map that ends early, or a folder, fails with the text the
// window shows and the reason besides (picture::Exception::reason).
Stereogram convert_depth_map(const std::string& name, const stereo::Tile& tile);

// The window's own conversion of the rows with the tile, without a window.
picture::Raster converted(const stereo::Tile& tile, stereo::DepthRows& rows);

// What makes the picture of a depth map read raw: its 480 stored rows in,
// the picture out.
using RawRender = std::function<picture::Raster(stereo::DepthRows&)>;
// The same read with another render of its rows.
Stereogram convert_depth_map(const std::string& name, const RawRender& render);

// The format for an output: the one chosen, or PNG for a name ending in
// ".png" (in any case) and BMP for any other.
Format format_for(const std::string& output, std::optional<Format> chosen);

// Saves the picture safely under the name, or writes it to standard output
// for "-" (see write_standard_output).
// Throws EFCreateError and EWriteError.
void write_output(const std::string& name, const picture::Raster& picture, Format format);

} // namespace kovrel::convert

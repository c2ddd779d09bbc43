// What is worth telling the user about a file a picture was made from, as a
// value: its kind, the file and what the kind needs said. Each program
// renders it in its own words and language; english() is kovrel-convert's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovrel::convert {

struct Note {
    enum class Kind {
        // The reader's own note on a depth map or a pattern, in `text`: an
        // animation's first frame, a TIFF's first page.
        read,
        // A depth map read raw that is not the classic 640 x 480 8-bit gray
        // BMP: converted from byte 1078 as it stands; `text` says why not.
        not_a_classic_map,
        // A GIF's palette: the tile of the pattern `file` had `count`
        // colours, reduced to `reduced_to`.
        gif_colours_reduced,
        // A GIF's palette: the symmetric rendering's means drawn in the
        // nearest of `count` colours.
        gif_means_nearest,
    };
    Kind kind = Kind::read;
    std::string file;  // its name as given; "-" for standard input
    std::string text = {};
    std::int64_t count = 0;
    std::int64_t reduced_to = 0;

    friend bool operator==(const Note&, const Note&) = default;
};

// The reader's notes on the file, as notes.
std::vector<Note> read_notes(const std::string& file, const std::vector<std::string>& texts);

// Whether kovrel-convert gives the note as a warning (about the picture
// read) or as a plain note (about the file written).
bool is_warning(const Note& note);

// The file as kovrel-convert names it: "standard input" for "-".
std::string shown_file(const std::string& file);

// The note in kovrel-convert's words, after "warning: " or "note: ":
// "map.gif: first frame of 12".
std::string english(const Note& note);

} // namespace kovrel::convert

#include "convert/notes.h"

#include "convert/conversion_job.h"

namespace kovrel::convert {

std::vector<Note> read_notes(const std::string& file, const std::vector<std::string>& texts)
{
    std::vector<Note> notes;
    // One note for each text, in the reader's order; the counts stay 0.
    for (const std::string& text : texts)
        notes.push_back({.kind = Note::Kind::read, .file = file, .text = text});
    return notes;
}

bool is_warning(const Note& note)
{
    return note.kind == Note::Kind::read || note.kind == Note::Kind::not_a_classic_map;
}

std::string shown_file(const std::string& file)
{
    return file == standard_stream ? "standard input" : file;
}

std::string english(const Note& note)
{
    const std::string file = shown_file(note.file);
    // Each kind reads only its own fields. A read note on "-" with the text "first frame of 12"
    // becomes "standard input: first frame of 12".
    switch (note.kind) {
    case Note::Kind::read:
        return file + ": " + note.text;
    case Note::Kind::not_a_classic_map:
        return file + " is not a 640 x 480 8-bit gray BMP (" + note.text
            + "); converted from byte 1078 as it stands (--fit reads it as a picture)";
    case Note::Kind::gif_colours_reduced:
        return "the tile of " + file + " has " + std::to_string(note.count)
            + " colours, more than a GIF holds; reduced to " + std::to_string(note.reduced_to) + " without dithering";
    case Note::Kind::gif_means_nearest:
        return "the means of the tile's colours that --symmetric draws are more than a GIF holds; each is drawn in "
               "the nearest of " + std::to_string(note.count) + " colours";
    }
    // Reached only by a kind outside the enumerators.
    return file;
}

} // namespace kovrel::convert

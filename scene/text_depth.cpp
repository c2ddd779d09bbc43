/*
 * Turns a text into a depth picture whose letters are flat at full level and rounded off at their
 * edges. The font is resolved to a file first; HarfBuzz then shapes the text into glyphs placed in
 * font units, and the bounds of their outlines fix one scale and shift for the whole block.
 * FreeType draws the outlines into a coverage buffer, which is cut at half coverage into a mask,
 * and each pixel's distance to the outside picks its level from a table. Outlines live in the
 * face's single glyph slot, so each is used before the next is loaded.
 */
#include "scene/text_depth.h"

#include "scene/distance.h"
#include "scene/errors.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace scene {
namespace {

// Families fontconfig always answers with some font.
constexpr std::array generic_families{"sans-serif", "sans", "serif", "monospace", "mono",
                                      "cursive",    "fantasy", "system-ui", "emoji", "math"};

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// True for a regular file only, links followed. A folder's name gives false, so find_font goes on
// to treat it as a font pattern.
bool is_file(const std::string& name)
{
    struct stat status;
    return ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Family names as fontconfig compares them: blanks and case do not count.
std::string folded(std::string_view name)
{
    std::string out;
    // Only ASCII letters are lowered and other bytes pass unchanged: "DejaVu Sans" and
    // "dejavusans" both become "dejavusans".
    for (const char c : name)
        if (c != ' ')
            out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return out;
}

bool same_family(const FcChar8* a, const char* b)
{
    return folded(reinterpret_cast<const char*>(a)) == folded(b);
}

// fontconfig answers an unknown family with the nearest font it has, so a match alone does not
// prove the font exists. The family asked for is compared with the one found, and a substitute is
// accepted only for a generic family or a pattern that names none.
FontFace match_pattern(const std::string& font)
{
    if (!FcInit())
        throw SceneError(Failure::font_not_found, font, "fontconfig does not start");
    const Pattern pattern{FcNameParse(reinterpret_cast<const FcChar8*>(font.c_str()))};
    if (!pattern)
        throw SceneError(Failure::font_not_found, font, "not a font pattern");
    // Read before the substitutions below, which can add families to the pattern and would hide
    // what the caller asked for. Only the first family of the pattern counts.
    FcChar8* requested = nullptr;
    const bool named = FcPatternGetString(pattern.get(), FC_FAMILY, 0, &requested) == FcResultMatch;
    const bool generic =
        !named || std::any_of(generic_families.begin(), generic_families.end(),
                              [&](const char* family) { return same_family(requested, family); });
    // FcFontMatch expects both substitutions to have been applied to the pattern: the
    // configuration's rules first, then defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    const Pattern match{FcFontMatch(nullptr, pattern.get(), &result)};
    if (!match)
        throw SceneError(Failure::font_not_found, font);
    if (!generic) {
        bool found = false;
        FcChar8* family = nullptr;
        // A font can carry several family names, for instance in different languages, so one equal
        // name among them is enough.
        for (int i = 0; !found && FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i)
            found = same_family(family, reinterpret_cast<const char*>(requested));
        if (!found)
            throw SceneError(Failure::font_not_found, font);
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        throw SceneError(Failure::font_not_found, font);
    // The result is not checked: without an index in the match, the 0 set above stands, the file's
    // first face.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    return {reinterpret_cast<const char*>(file), index};
}

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct FontDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

// A glyph placed in the block, in font units, y up, the first baseline at 0.
struct PlacedGlyph {
    // The font's glyph index, not a character code.
    unsigned id;
    double x, y;
};

struct Block {
    std::vector<PlacedGlyph> glyphs;
    // In font units, as the glyph positions are; the width of the rounded edge is also derived
    // from it.
    double line_height = 0;
};

// The text's lines, a tab or other control character in them taken for a
// space (the font has no glyph for it, and would draw its box of a missing one).
std::vector<std::string> lines_of(const std::string& text)
{
    // Starts with one line, so an empty text gives one empty line and "A\n" gives "A" and an empty
    // one. The carriage return of a "\r\n" is dropped, while one standing alone becomes a space.
    // The cast to unsigned char below keeps the bytes of UTF-8 sequences, which a signed char
    // would make negative, from being taken for control characters.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n')
            lines.emplace_back();
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        else
            lines.back() += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
    }
    return lines;
}

// The text shaped line by line, each centred on its advance, in font units.
Block shape(const std::string& text, FT_Face face)
{
    hb_face_t* hb_face = hb_ft_face_create_referenced(face);
    const std::unique_ptr<hb_font_t, FontDeleter> font{hb_font_create(hb_face)};
    // The font holds its own reference to the face, so this one can be given up at once.
    hb_face_destroy(hb_face);
    // With the scale at the em size, HarfBuzz's advances and offsets come in font units, the same
    // as the unscaled outlines they are combined with.
    hb_font_set_scale(font.get(), int(face->units_per_EM), int(face->units_per_EM));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(font.get(), &extents);
    Block block;
    // The descender is normally negative, so subtracting it adds its depth: 900, -200 and a gap of
    // 100 give 1200. A font whose metrics give nothing positive falls back to the em size.
    block.line_height = double(extents.ascender) - double(extents.descender) + double(extents.line_gap);
    if (block.line_height <= 0)
        block.line_height = face->units_per_EM;
    const std::unique_ptr<hb_buffer_t, BufferDeleter> buffer{hb_buffer_create()};
    double baseline = 0;
    for (const std::string& line : lines_of(text)) {
        hb_buffer_clear_contents(buffer.get());
        hb_buffer_add_utf8(buffer.get(), line.data(), int(line.size()), 0, int(line.size()));
        // Direction and script are guessed anew for each line, so a Hebrew line can stand under a
        // Latin one. The buffer is cleared first, since it is reused.
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(font.get(), buffer.get(), nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
        double advance = 0;
        for (unsigned i = 0; i < count; ++i)
            advance += positions[i].x_advance;
        // Half the advance to the left of 0 centres the line: an advance of 1200 starts the pen at
        // -600. The offsets below move a single glyph, such as an accent, without moving the pen.
        double pen = -advance / 2;
        for (unsigned i = 0; i < count; ++i) {
            // After shaping, HarfBuzz's codepoint field holds the glyph index, no longer the
            // character.
            block.glyphs.push_back({infos[i].codepoint, pen + positions[i].x_offset, baseline + positions[i].y_offset});
            pen += positions[i].x_advance;
        }
        baseline -= block.line_height;
    }
    return block;
}

// Loads a glyph's outline unscaled and unhinted, in font units; nullptr for
// one without an outline (a space).
FT_Outline* outline_of(FT_Face face, unsigned id)
{
    if (FT_Load_Glyph(face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return nullptr;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0)
        return nullptr;
    // Points into the face's glyph slot: the next load overwrites it, so the caller must finish
    // with it first and must not free it.
    return &face->glyph->outline;
}

struct Box {
    // The bounds start inside out, so the first glyph sets them all and a box that took in none
    // reports empty.
    double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
    bool empty() const { return right <= left || top <= bottom; }
};

Box ink_box(FT_Face face, const Block& block)
{
    Box box;
    for (const PlacedGlyph& glyph : block.glyphs) {
        FT_Outline* outline = outline_of(face, glyph.id);
        FT_BBox bounds;
        // Glyphs without an outline or with a flat one are left out, so leading or trailing spaces
        // do not shift the ink's centre.
        if (!outline || FT_Outline_Get_BBox(outline, &bounds) != 0 || bounds.xMax <= bounds.xMin ||
            bounds.yMax <= bounds.yMin)
            continue;
        box.left = std::min(box.left, glyph.x + double(bounds.xMin));
        box.right = std::max(box.right, glyph.x + double(bounds.xMax));
        box.bottom = std::min(box.bottom, glyph.y + double(bounds.yMin));
        box.top = std::max(box.top, glyph.y + double(bounds.yMax));
    }
    return box;
}

// Anti-aliased coverage of the letters, 0 to 255, rows from the top;
// overlapping letters keep the larger coverage.
struct Coverage {
    int width, height;
    std::vector<std::uint8_t> values;
};

// FreeType calls this with the covered runs of one row at a time; `user` is the Coverage that
// draw() put in the raster parameters.
void add_spans(int y, int count, const FT_Span* spans, void* user)
{
    auto& coverage = *static_cast<Coverage*>(user);
    const int row = coverage.height - 1 - y;  // FreeType counts rows from the bottom
    if (row < 0 || row >= coverage.height)
        return;
    std::uint8_t* out = coverage.values.data() + std::size_t(row) * std::size_t(coverage.width);
    for (int i = 0; i < count; ++i) {
        // Both ends are held to the row, as a run may start left of it or end past it; a run
        // wholly outside leaves the loop nothing to do.
        const int first = std::max(0, int(spans[i].x));
        const int end = std::min(coverage.width, int(spans[i].x) + int(spans[i].len));
        for (int x = first; x < end; ++x)
            out[x] = std::max(out[x], spans[i].coverage);
    }
}

// Each letter's outline moved to the output, 26.6 pixels from the bottom
// left, and drawn into the coverage.
void draw(FT_Library library, FT_Face face, const Block& block, double scale, double shift_x, double shift_y,
          Coverage& coverage)
{
    FT_Raster_Params params{};
    // DIRECT makes FreeType hand over spans instead of filling a bitmap, and works only with AA.
    // CLIP makes it use the clip box below, given in whole pixels.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = add_spans;
    params.user = &coverage;
    params.clip_box = {0, 0, coverage.width, coverage.height};
    for (const PlacedGlyph& glyph : block.glyphs) {
        FT_Outline* outline = outline_of(face, glyph.id);
        if (!outline)
            continue;
        for (short i = 0; i < outline->n_points; ++i) {
            // The points are changed in place in the slot. That does not add up for a repeated
            // letter, because outline_of loads it afresh in font units. With a scale of 0.5 and a
            // shift of 100, a point at 40 in a glyph at 200 lands at 220 pixels, stored as 14080.
            FT_Vector& point = outline->points[i];
            point.x = FT_Pos(std::lround((shift_x + scale * (glyph.x + double(point.x))) * 64));
            point.y = FT_Pos(std::lround((shift_y + scale * (glyph.y + double(point.y))) * 64));
        }
        FT_Outline_Render(library, outline, &params);
    }
}

// The level at each squared distance d of a pixel centre to the nearest
// outside one: the edge lies half a pixel short of that centre, so t is
// sqrt(d) - 1/2.
std::vector<std::uint16_t> edge_levels(double r)
{
    // The table ends at the first whole d where t has reached r, so its last entry is at full
    // level. For r = 2, 2.5 squared is 6.25 and last is 7, giving eight entries.
    const auto last = std::size_t(std::ceil((r + 0.5) * (r + 0.5)));
    std::vector<std::uint16_t> levels(last + 1);
    for (std::size_t d = 0; d <= last; ++d) {
        // The level follows a quarter circle of radius r, steep at the edge and level at the top.
        // For r = 2, d = 1 gives t = 0.5 and level 169, d = 4 gives t = 1.5 and level 247.
        const double t = std::sqrt(double(d)) - 0.5;
        double level = 255;
        if (d == 0)
            level = 0;
        else if (t < r)
            level = 255 * std::sqrt(std::max(0.0, 1 - (1 - t / r) * (1 - t / r)));
        // Rounded to a whole 8-bit level before widening, in keeping with the 8 bits the image
        // declares.
        levels[d] = std::uint16_t(std::lround(level) * level_8_to_16);
    }
    return levels;
}

} // namespace

FontFace find_font(const std::string& font)
{
    // An existing file wins over a family of the same name, and its first face is taken.
    if (is_file(font))
        return {font, 0};
    return match_pattern(font);
}

DepthImage text_depth(const std::string& text, const std::string& font, int width, int height, int threads)
{
    DepthImage image = blank_depth_image(width, height, 8);
    const FontFace found = find_font(font);
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0)
        throw SceneError(Failure::font_not_found, font, "FreeType does not start");
    // Declared before the face, so it is destroyed after it: FT_Done_FreeType also frees the
    // library's faces, and FT_Done_Face must not follow it.
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library{raw_library};
    FT_Face raw_face = nullptr;
    if (FT_New_Face(library.get(), found.file.c_str(), found.index, &raw_face) != 0)
        throw SceneError(Failure::font_not_found, font, "not a font");
    const std::unique_ptr<FT_FaceRec_, FaceDeleter> face{raw_face};
    // A font of bitmaps only has no outlines to measure or draw, and the em size is needed as the
    // shaping scale.
    if (!FT_IS_SCALABLE(face.get()) || face->units_per_EM == 0)
        throw SceneError(Failure::font_not_found, font, "not a scalable font");

    const Block block = shape(text, face.get());
    const Box box = ink_box(face.get(), block);
    // Blank text ends here, which also keeps the divisions below from a width or height of zero.
    if (box.empty())
        throw SceneError(Failure::nothing_to_draw, text);
    // The smaller ratio lets the ink fit both ways. With shares of 0.8 and 0.7, an 800 x 400
    // output and ink of 2000 x 700 units give 0.32 and 0.4, so the width decides.
    const double scale = std::min(text_width_share * width / (box.right - box.left),
                                  text_height_share * height / (box.top - box.bottom));
    // The ink box's centre on the output's, y up.
    const double shift_x = width / 2.0 - scale * (box.left + box.right) / 2;
    const double shift_y = height / 2.0 - scale * (box.bottom + box.top) / 2;
    Coverage coverage{width, height, std::vector<std::uint8_t>(image.levels.size())};
    draw(library.get(), face.get(), block, scale, shift_x, shift_y, coverage);

    // The distances within the ink box and a pixel around it: outside it there is no ink.
    const int left = std::max(0, int(std::floor(shift_x + scale * box.left)) - 1);
    // Right and bottom are exclusive. The extra pixel on each side gives the mask outside pixels
    // to measure from, except where the image's own border cuts it off.
    const int right = std::min(width, int(std::ceil(shift_x + scale * box.right)) + 1);
    const int top = std::max(0, height - int(std::ceil(shift_y + scale * box.top)) - 1);
    // The box is y up and the rows count down, so the height minus its lower edge gives the bottom
    // row.
    const int bottom = std::min(height, height - int(std::floor(shift_y + scale * box.bottom)) + 1);
    Mask mask{right - left, bottom - top, {}};
    mask.inside.resize(std::size_t(mask.width) * std::size_t(mask.height));
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* in = coverage.values.data() + std::size_t(y + top) * std::size_t(width) + std::size_t(left);
        std::uint8_t* out = mask.inside.data() + std::size_t(y) * std::size_t(mask.width);
        // Half coverage or more counts as inside, so the partly covered pixels of the anti-aliased
        // edge fall to one side or the other.
        for (int x = 0; x < mask.width; ++x)
            out[x] = in[x] >= 128 ? 1 : 0;
    }
    const std::vector<std::uint32_t> distances = squared_distances(mask, threads);
    // The radius is in output pixels and scales with the text, so the rounding keeps its
    // proportion to the letters at any output size.
    const std::vector<std::uint16_t> levels = edge_levels(edge_share * block.line_height * scale);
    const std::uint16_t full = 255 * level_8_to_16;
    for (int y = 0; y < mask.height; ++y) {
        const std::uint32_t* in = distances.data() + std::size_t(y) * std::size_t(mask.width);
        std::uint16_t* out = image.row(y + top) + left;
        // Distances past the table lie deeper than the rounded edge and take the full level, which
        // is also its last entry, so there is no step between them. Outside pixels have distance 0
        // and get level 0.
        for (int x = 0; x < mask.width; ++x)
            out[x] = in[x] < levels.size() ? levels[in[x]] : full;
    }
    return image;
}

} // namespace scene

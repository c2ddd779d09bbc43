// Text's depth against a plain FreeType rendering of the same font file,
// framed as the program frames it: the letters' shapes, their place, the
// rounded edge, and the errors.
#include "scene/errors.h"
#include "scene/text_depth.h"

#include "temp_folder.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr const char* font_file = KOVREL_TEST_FONT;

// The text drawn glyph by glyph with FreeType's own advances and kerning, each
// line centred on its advance, lines face->height apart, the ink box framed
// to the shares of the output; its coverage, rows from the top.
struct Plain {
    std::vector<std::uint8_t> coverage;
    double scale = 0;        // pixels a font unit
    double line_height = 0;  // in font units
};

std::vector<std::u32string> lines_of(const std::u32string& text)
{
    std::vector<std::u32string> lines(1);
    for (const char32_t c : text)
        if (c == U'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    return lines;
}

Plain plain_rendering(const std::u32string& text, int width, int height)
{
    FT_Library library;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    EXPECT_EQ(FT_New_Face(library, font_file, 0, &face), 0);
    struct Glyph {
        unsigned index;
        double x, y;
    };
    std::vector<Glyph> glyphs;
    double y = 0;
    for (const std::u32string& line : lines_of(text)) {
        std::vector<Glyph> row;
        double pen = 0;
        unsigned previous = 0;
        for (const char32_t c : line) {
            const unsigned index = FT_Get_Char_Index(face, c);
            if (previous && FT_HAS_KERNING(face)) {
                FT_Vector kern;
                FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &kern);
                pen += double(kern.x);
            }
            row.push_back({index, pen, y});
            FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE);
            pen += double(face->glyph->advance.x);
            previous = index;
        }
        for (Glyph& g : row)
            g.x -= pen / 2;
        glyphs.insert(glyphs.end(), row.begin(), row.end());
        y -= face->height;
    }
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (const Glyph& g : glyphs) {
        FT_Load_Glyph(face, g.index, FT_LOAD_NO_SCALE);
        FT_BBox box;
        FT_Outline_Get_BBox(&face->glyph->outline, &box);
        if (face->glyph->outline.n_points == 0)
            continue;
        left = std::min(left, g.x + double(box.xMin));
        right = std::max(right, g.x + double(box.xMax));
        bottom = std::min(bottom, g.y + double(box.yMin));
        top = std::max(top, g.y + double(box.yMax));
    }
    Plain plain;
    plain.line_height = face->height;
    plain.scale = std::min(0.8 * width / (right - left), 0.7 * height / (top - bottom));
    plain.coverage.assign(std::size_t(width) * std::size_t(height), 0);
    // At a pixel size of scale x units per em, each glyph's origin's
    // fraction given to FreeType as a shift, its whole pixels to the bitmap.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(plain.scale * face->units_per_EM * 64)), 72, 72);
    for (const Glyph& g : glyphs) {
        const double origin_x = width / 2.0 + plain.scale * (g.x - (left + right) / 2);
        const double origin_y = height / 2.0 + plain.scale * (g.y - (bottom + top) / 2);  // up from the bottom
        FT_Vector shift{FT_Pos(std::lround((origin_x - std::floor(origin_x)) * 64)),
                        FT_Pos(std::lround((origin_y - std::floor(origin_y)) * 64))};
        FT_Set_Transform(face, nullptr, &shift);
        FT_Load_Glyph(face, g.index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int x0 = int(std::floor(origin_x)) + face->glyph->bitmap_left;
        const int y0 = height - (int(std::floor(origin_y)) + face->glyph->bitmap_top);
        for (unsigned r = 0; r < bitmap.rows; ++r)
            for (unsigned c = 0; c < bitmap.width; ++c) {
                const int x = x0 + int(c), yy = y0 + int(r);
                if (x < 0 || x >= width || yy < 0 || yy >= height)
                    continue;
                std::uint8_t& out = plain.coverage[std::size_t(yy) * std::size_t(width) + std::size_t(x)];
                out = std::max(out, bitmap.buffer[std::ptrdiff_t(r) * bitmap.pitch + c]);
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return plain;
}

struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom: the last inked
};

InkBox ink_of(const scene::DepthImage& image)
{
    InkBox box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// Pixels inked in one and not the other, apart from those the plain
// rendering covers by nearly half (where a rounding may tip either way).
struct MaskDifference {
    int inked = 0, different = 0;
};

MaskDifference compare_masks(const scene::DepthImage& image, const Plain& plain)
{
    MaskDifference difference;
    for (std::size_t i = 0; i < image.levels.size(); ++i) {
        const bool ours = image.levels[i] > 0, theirs = plain.coverage[i] >= 128;
        difference.inked += theirs ? 1 : 0;
        if (ours != theirs && std::abs(int(plain.coverage[i]) - 128) > 40)
            ++difference.different;
    }
    return difference;
}

TEST(TextDepth, LettersAreThoseFreeTypeDrawsFramedToTheShares)
{
    struct Case {
        const char* text;
        std::u32string letters;
        int width, height;
    };
    const Case cases[] = {
        {"HIL", U"HIL", 800, 400},                                // held by the width
        {"I", U"I", 600, 300},                                    // by the height
        {"\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\nk\xC5\xAF\xC5\x88", U"Žluťoučký\nkůň", 900, 600},  // two lines, Czech
    };
    for (const Case& c : cases) {
        const scene::DepthImage image = scene::text_depth(c.text, font_file, c.width, c.height);
        ASSERT_EQ(image.width, c.width);
        EXPECT_EQ(image.bits, 8);
        const Plain plain = plain_rendering(c.letters, c.width, c.height);
        const MaskDifference difference = compare_masks(image, plain);
        EXPECT_GT(difference.inked, c.width * c.height / 20) << c.text;
        EXPECT_LE(difference.different, difference.inked / 500) << c.text;
        // The ink box fills a share and is centred.
        const InkBox box = ink_of(image);
        const int ink_width = box.right - box.left + 1, ink_height = box.bottom - box.top + 1;
        const bool by_width = std::abs(ink_width - 0.8 * c.width) <= 2, by_height = std::abs(ink_height - 0.7 * c.height) <= 2;
        EXPECT_TRUE(by_width || by_height) << c.text << ": " << ink_width << " x " << ink_height;
        EXPECT_LE(ink_width, 0.8 * c.width + 2);
        EXPECT_LE(ink_height, 0.7 * c.height + 2);
        EXPECT_NEAR(box.left + box.right + 1, c.width, 3) << c.text;
        EXPECT_NEAR(box.top + box.bottom + 1, c.height, 3) << c.text;
    }
}

TEST(TextDepth, TwoLinesAreALineSpacingApart)
{
    // "I" over "I": the second stands one line height lower, the block centred.
    const scene::DepthImage one = scene::text_depth("I", font_file, 600, 600);
    const scene::DepthImage two = scene::text_depth("I\nI", font_file, 600, 600);
    const Plain plain = plain_rendering(U"I\nI", 600, 600);
    int rows_with_ink = 0, gaps = 0;
    bool before = false;
    for (int y = 0; y < two.height; ++y) {
        bool ink = false;
        for (int x = 0; x < two.width; ++x)
            ink = ink || two.at(x, y);
        rows_with_ink += ink ? 1 : 0;
        gaps += before && !ink ? 1 : 0;
        before = ink;
    }
    EXPECT_EQ(gaps, 2);  // below each line
    const InkBox box = ink_of(two);
    // Ink of two cap heights and a gap of the line spacing less one cap height.
    EXPECT_NEAR(box.bottom - box.top + 1, 0.7 * 600, 2);
    EXPECT_LT(rows_with_ink, box.bottom - box.top + 1);
    EXPECT_LE(compare_masks(two, plain).different, compare_masks(two, plain).inked / 500);
    EXPECT_NE(one.levels, two.levels);
}

TEST(TextDepth, EdgeRisesAsAQuarterCircleOverATwelfthOfTheLine)
{
    // Across a full block (U+2588) at mid height: the distance to the nearer
    // side is that of a column, and the level follows it.
    const int width = 800, height = 400;
    const scene::DepthImage image = scene::text_depth("\xE2\x96\x88", font_file, width, height);
    const Plain plain = plain_rendering(U"\u2588", width, height);
    const double r = plain.line_height * plain.scale / 12;
    const int y = height / 2;
    int left = 0;
    while (left < width && !image.at(left, y))
        ++left;
    int right = width - 1;
    while (right >= 0 && !image.at(right, y))
        --right;
    ASSERT_GT(right - left, 2 * r) << "a block wide enough to reach 255";
    for (int x = left; x <= right; ++x) {
        const double t = std::min(x - left, right - x) + 0.5;
        const double expected = t < r ? 255 * std::sqrt(1 - (1 - t / r) * (1 - t / r)) : 255;
        EXPECT_NEAR(scene::level_8(image.at(x, y)), expected, 1) << x;
    }
}

TEST(TextDepth, ShapedByHarfBuzz)
{
    // A combining acute accent over an "e" adds ink above it; Hebrew is
    // drawn (right to left: its letters in another order than typed).
    const scene::DepthImage plain_e = scene::text_depth("e", font_file, 400, 400);
    const scene::DepthImage accented = scene::text_depth("e\xCC\x81", font_file, 400, 400);
    EXPECT_LT(ink_of(accented).bottom - ink_of(accented).top, 0.7 * 400 + 2);
    EXPECT_NE(plain_e.levels, accented.levels);
    const scene::DepthImage hebrew = scene::text_depth("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "DejaVu Sans", 400, 200);
    EXPECT_GT(ink_of(hebrew).right - ink_of(hebrew).left, 0.8 * 400 - 3);
}

TEST(TextDepth, FontsByPatternAndByFile)
{
    // fontconfig's "DejaVu Sans:bold" is the file fonts-dejavu-core installs.
    EXPECT_EQ(scene::text_depth("Kovrel", "DejaVu Sans:bold", 300, 100).levels,
              scene::text_depth("Kovrel", font_file, 300, 100).levels);
    EXPECT_FALSE(scene::find_font(scene::default_font).file.empty());
    EXPECT_EQ(scene::find_font(font_file).file, font_file);
    const scene::DepthImage one = scene::text_depth("A\nB", font_file, 640, 360, 1);
    EXPECT_EQ(scene::text_depth("A\nB", font_file, 640, 360, 6).levels, one.levels);
}

scene::Failure failure_of(const std::string& text, const std::string& font, const std::string& named)
{
    try {
        scene::text_depth(text, font, 200, 100);
    } catch (const scene::SceneError& error) {
        EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        return error.failure();
    }
    ADD_FAILURE() << text << " in " << font << " was drawn";
    return {};
}

TEST(TextDepth, ErrorsNameTheFontOrTheText)
{
    const testing_support::TempFolder folder;
    const std::string not_a_font = folder.write("font.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    EXPECT_EQ(failure_of("A", "No Such Family Anywhere:bold", "No Such Family Anywhere"),
              scene::Failure::font_not_found);
    EXPECT_EQ(failure_of("A", not_a_font, not_a_font), scene::Failure::font_not_found);
    EXPECT_EQ(failure_of("A", folder.file("missing.ttf"), "missing.ttf"), scene::Failure::font_not_found);
    EXPECT_EQ(failure_of("", font_file, "nothing to draw"), scene::Failure::nothing_to_draw);
    EXPECT_EQ(failure_of("  \n\t ", font_file, "nothing to draw"), scene::Failure::nothing_to_draw);
}

} // namespace

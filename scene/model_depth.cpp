/*
 * Turns a model, fits it to the output and draws it as a 16-bit depth image through a z-buffer.
 * model_depth makes four passes, each split into jobs over the threads: it bounds the turned
 * corners, places them on a fixed-point grid, lists the triangles under the bands of rows they
 * reach, and draws band by band. The order is needed, since the framing depends on the bounds of
 * the whole model and the lists on the placed corners. No pass takes a lock, because each job
 * writes only its own slots or its own rows.
 */
#include "scene/model_depth.h"

#include "scene/bands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace scene {
namespace {

constexpr int subpixel_bits = 8;  // corners on a grid of 1/256 pixel
constexpr std::int64_t subpixel = 1 << subpixel_bits;
constexpr int band_rows = 16;                  // the rows one job draws
constexpr std::size_t vertices_per_job = 1 << 16;

using Matrix = std::array<double, 9>;  // rows of a 3 x 3 turn

Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                m[std::size_t(3 * r + c)] += a[std::size_t(3 * r + k)] * b[std::size_t(3 * k + c)];
    return m;
}

// The matrices act on column vectors, so the rightmost, yaw, is applied first. With yaw 90 the
// third column of its matrix is (1, 0, 0), so the model's +Z side comes to face +X.
Matrix turn_of(const View& view)
{
    const double degree = std::numbers::pi / 180;
    const double y = view.yaw * degree, p = view.pitch * degree, r = view.roll * degree;
    const Matrix yaw{std::cos(y), 0, std::sin(y), 0, 1, 0, -std::sin(y), 0, std::cos(y)};
    const Matrix pitch{1, 0, 0, 0, std::cos(p), -std::sin(p), 0, std::sin(p), std::cos(p)};
    const Matrix roll{std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1};
    return multiply(roll, multiply(pitch, yaw));
}

struct Bounds {
    // Inverted infinities let the first point added set both ends without a special case.
    double low[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
    double high[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()};
    void add(const double* p)
    {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    // Takes the other box's two ends as points, so that box must already hold a point: an empty
    // one would put its infinite low into this high. model_depth meets this by giving each job at
    // least one corner.
    void add(const Bounds& other)
    {
        add(other.low);
        add(other.high);
    }
};

void turn(const Matrix& m, const float* in, double* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[std::size_t(3 * r)] * in[0] + m[std::size_t(3 * r + 1)] * in[1] + m[std::size_t(3 * r + 2)] * in[2];
}

// A corner on the output: its place on the subpixel grid, y down, and its level.
struct Corner {
    std::int32_t x, y;
    float level;
};

struct Framing {
    double scale, centre_x, centre_y, half_width, half_height;
    double low_z, level_per_z;
};

// Example: a box 2 wide and 4 high on 1000 x 500 pixels allows a scale of 0.8 * 1000 / 2 = 400 by
// width and 0.8 * 500 / 4 = 100 by height. The smaller, 100, is kept, and the box covers 200 x 400
// pixels.
Framing framing_of(const Bounds& bounds, int width, int height)
{
    Framing framing{};
    const double box_width = bounds.high[0] - bounds.low[0];
    const double box_height = bounds.high[1] - bounds.low[1];
    double scale = std::numeric_limits<double>::infinity();
    if (box_width > 0)
        scale = model_share * width / box_width;
    if (box_height > 0)
        scale = std::min(scale, model_share * height / box_height);
    // Still infinite when the box has neither width nor height; 1 then keeps corner_of from
    // multiplying zero by infinity.
    framing.scale = std::isfinite(scale) ? scale : 1;
    framing.centre_x = (bounds.low[0] + bounds.high[0]) / 2;
    framing.centre_y = (bounds.low[1] + bounds.high[1]) / 2;
    framing.half_width = width / 2.0;
    framing.half_height = height / 2.0;
    const double depth = bounds.high[2] - bounds.low[2];
    framing.low_z = bounds.low[2];
    // A depth of 10 gives 223 / 10 = 22.3 eight-bit levels per unit of Z. Zero marks a model with
    // no depth, which corner_of draws wholly at the nearest level.
    framing.level_per_z = depth > 0 ? (nearest_level - farthest_level) * double(level_8_to_16) / depth : 0;
    return framing;
}

Corner corner_of(const Framing& f, const double* p)
{
    const double x = f.half_width + f.scale * (p[0] - f.centre_x);
    const double y = f.half_height - f.scale * (p[1] - f.centre_y);
    const double level = f.level_per_z > 0 ? farthest_level * double(level_8_to_16) + (p[2] - f.low_z) * f.level_per_z
                                           : nearest_level * double(level_8_to_16);
    // Rounding to the grid happens once per corner, so triangles sharing a corner get exactly the
    // same integers and their common edge matches.
    return {std::int32_t(std::lround(x * subpixel)), std::int32_t(std::lround(y * subpixel)), float(level)};
}

// The rows of pixel centres a span from a to b (subpixel, a <= b) covers:
// first and one past the last.
std::pair<int, int> centres_within(std::int64_t a, std::int64_t b, int size)
{
    // Centre of pixel i at i * subpixel + subpixel / 2.
    const std::int64_t half = subpixel / 2;
    // Rounds up to the first centre at or after a: a = 129 gives (1 + 255) / 256 = 1, as pixel 0's
    // centre at 128 is already passed.
    const std::int64_t first = a - half <= 0 ? 0 : (a - half + subpixel - 1) / subpixel;
    // Division truncates towards zero, so without the test b = 0 would give -128 / 256 = 0 and
    // count pixel 0, whose centre is not reached. With -1 the range comes out empty.
    const std::int64_t last = b - half < 0 ? -1 : (b - half) / subpixel;
    return {int(std::clamp<std::int64_t>(first, 0, size)), int(std::clamp<std::int64_t>(last + 1, 0, size))};
}

// Twice the signed area of a, b and (x, y): zero on the line through a and b, with opposite signs
// on its two sides. The differences are widened to 64 bits before they are multiplied, as the
// products can outgrow 32.
std::int64_t edge(const Corner& a, const Corner& b, std::int64_t x, std::int64_t y)
{
    return (std::int64_t(b.x) - a.x) * (y - a.y) - (std::int64_t(b.y) - a.y) * (x - a.x);
}

// One triangle into the rows first_row to end_row - 1 of the z-buffer, which
// keeps the nearest (largest) level of each pixel. Both faces are drawn: a
// model's windings are not to be trusted. A pixel is covered when its centre
// lies inside or on an edge, so that triangles sharing an edge leave no gap.
void draw_triangle(Corner a, Corner b, Corner c, DepthImage& image, int first_row, int end_row)
{
    std::int64_t area = edge(a, b, c.x, c.y);
    // Corners in one line cover no area, and the plane below would divide by zero.
    if (area == 0)
        return;
    if (area < 0) {
        // Swapping two corners flips the sign, so that inside means all three edge values are zero
        // or more for either winding.
        std::swap(b, c);
        area = -area;
    }
    const auto [x0, x1] = centres_within(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), image.width);
    auto [y0, y1] = centres_within(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}), image.height);
    y0 = std::max(y0, first_row);
    y1 = std::min(y1, end_row);
    if (x0 >= x1 || y0 >= y1)
        return;
    // The level as a plane over the pixels, from the first corner.
    const double dx1 = double(b.x - a.x) / subpixel, dy1 = double(b.y - a.y) / subpixel;
    const double dx2 = double(c.x - a.x) / subpixel, dy2 = double(c.y - a.y) / subpixel;
    // The same doubled area in whole pixels. The two slopes below solve the level differences dl1
    // and dl2 for x and y: levels 1000, 2000 and 1000 at (0, 0), (10, 0) and (0, 10) give 1000 *
    // 10 / 100 = 100 a pixel right and 0 down.
    const double d = dx1 * dy2 - dx2 * dy1;
    const double dl1 = double(b.level) - a.level, dl2 = double(c.level) - a.level;
    const auto along_x = float((dl1 * dy2 - dl2 * dy1) / d);
    const auto along_y = (dl2 * dx1 - dl1 * dx2) / d;
    const float lowest = std::min({a.level, b.level, c.level});
    const float highest = std::max({a.level, b.level, c.level});
    const double ax = double(a.x) / subpixel, ay = double(a.y) / subpixel;
    const std::int64_t step_ab = -(std::int64_t(b.y) - a.y) * subpixel;  // each edge's change a pixel right
    const std::int64_t step_bc = -(std::int64_t(c.y) - b.y) * subpixel;
    const std::int64_t step_ca = -(std::int64_t(a.y) - c.y) * subpixel;
    for (int y = y0; y < y1; ++y) {
        const std::int64_t cy = std::int64_t(y) * subpixel + subpixel / 2;
        const std::int64_t cx = std::int64_t(x0) * subpixel + subpixel / 2;
        std::int64_t e_ab = edge(a, b, cx, cy), e_bc = edge(b, c, cx, cy), e_ca = edge(c, a, cx, cy);
        // Worked out afresh from the plane for each row, not carried down from the row above, so a
        // row gets the same levels whichever band it falls in.
        float level = float(a.level + (x0 + 0.5 - ax) * double(along_x) + (y + 0.5 - ay) * along_y);
        std::uint16_t* out = image.row(y);
        for (int x = x0; x < x1; ++x) {
            // The sign bit of the combined value is clear only when none of the three is negative,
            // which makes one test of three.
            if ((e_ab | e_bc | e_ca) >= 0) {
                // The clamp holds rounding errors, which add up along the row, within the corners'
                // own levels; adding a half turns the truncation into rounding.
                const std::uint16_t value = std::uint16_t(std::clamp(level, lowest, highest) + 0.5f);
                out[x] = std::max(out[x], value);
            }
            e_ab += step_ab;
            e_bc += step_bc;
            e_ca += step_ca;
            level += along_x;
        }
    }
}

} // namespace

DepthImage model_depth(const Model& model, const View& view, int width, int height, int threads)
{
    DepthImage image = blank_depth_image(width, height, 16);
    const std::size_t vertices = model.vertex_count();
    const std::size_t triangles = model.triangle_count();
    if (vertices == 0 || triangles == 0)
        return image;
    // Must come before the parts are counted: they are as many as the threads, and the triangles
    // are divided by that number.
    if (threads <= 0)
        threads = default_threads();
    const Matrix m = turn_of(view);

    // The turned model's bounds, a part of the corners per job.
    const std::size_t vertex_jobs = (vertices + vertices_per_job - 1) / vertices_per_job;
    // One slot per job, merged afterwards. All corners count towards the bounds, including those
    // no triangle uses.
    std::vector<Bounds> part_bounds(vertex_jobs);
    for_each_index(vertex_jobs, threads, [&](std::size_t job) {
        const std::size_t end = std::min(vertices, (job + 1) * vertices_per_job);
        for (std::size_t v = job * vertices_per_job; v < end; ++v) {
            double p[3];
            turn(m, &model.positions[3 * v], p);
            part_bounds[job].add(p);
        }
    });
    Bounds bounds;
    for (const Bounds& part : part_bounds)
        bounds.add(part);
    const Framing framing = framing_of(bounds, width, height);

    std::vector<Corner> corners(vertices);
    for_each_index(vertex_jobs, threads, [&](std::size_t job) {
        const std::size_t end = std::min(vertices, (job + 1) * vertices_per_job);
        for (std::size_t v = job * vertices_per_job; v < end; ++v) {
            double p[3];
            // Turned a second time, because the first pass keeps only the bounds.
            turn(m, &model.positions[3 * v], p);
            corners[v] = corner_of(framing, p);
        }
    });

    // Each triangle listed under the bands of rows it reaches, a list for
    // each part of the triangles and band; then each band drawn by one job.
    const int bands = (height + band_rows - 1) / band_rows;
    const std::size_t parts = std::size_t(threads);
    std::vector<std::vector<std::uint32_t>> listed(parts * std::size_t(bands));
    for_each_index(parts, threads, [&](std::size_t part) {
        // Neighbouring parts share a boundary, so no triangle is missed or listed twice: 10
        // triangles in 4 parts split at 0, 2, 5, 7 and 10.
        const std::size_t first = triangles * part / parts, end = triangles * (part + 1) / parts;
        std::vector<std::uint32_t>* lists = &listed[part * std::size_t(bands)];
        for (std::size_t t = first; t < end; ++t) {
            const std::uint32_t* i = &model.triangles[3 * t];
            const std::int32_t top = std::min({corners[i[0]].y, corners[i[1]].y, corners[i[2]].y});
            const std::int32_t bottom = std::max({corners[i[0]].y, corners[i[1]].y, corners[i[2]].y});
            const auto [row0, row1] = centres_within(top, bottom, height);
            if (row0 >= row1)
                continue;
            // row1 is one past the last row, hence the - 1: rows 10 to 40 reach bands 0 to 2, and
            // the triangle is listed in all three.
            for (int band = row0 / band_rows; band <= (row1 - 1) / band_rows; ++band)
                lists[band].push_back(std::uint32_t(t));
        }
    });
    for_each_index(std::size_t(bands), threads, [&](std::size_t band) {
        const int first_row = int(band) * band_rows;
        const int end_row = std::min(height, first_row + band_rows);
        for (std::size_t part = 0; part < parts; ++part)
            for (const std::uint32_t t : listed[part * std::size_t(bands) + band]) {
                const std::uint32_t* i = &model.triangles[3 * std::size_t(t)];
                // The z-buffer keeps the maximum, so the order of parts and triangles does not
                // change the result.
                draw_triangle(corners[i[0]], corners[i[1]], corners[i[2]], image, first_row, end_row);
            }
    });
    return image;
}

} // namespace scene

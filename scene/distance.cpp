#include "scene/distance.h"

#include "scene/bands.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace scene {
namespace {

constexpr int strip_columns = 256;  // the column pass goes down strips this wide, row by row
constexpr int rows_per_job = 16;

// Down and up each column: the distance to the nearest outside pixel in it.
void column_pass(const Mask& mask, std::vector<std::uint32_t>& column, int first, int end)
{
    const auto w = std::size_t(mask.width);
    const std::uint32_t far = std::uint32_t(mask.height) + 1;
    for (int x = first; x < end; ++x)
        column[std::size_t(x)] = mask.inside[std::size_t(x)] ? 1 : 0;
    for (int y = 1; y < mask.height; ++y) {
        const std::uint8_t* in = mask.inside.data() + std::size_t(y) * w;
        std::uint32_t* here = column.data() + std::size_t(y) * w;
        const std::uint32_t* above = here - w;
        for (int x = first; x < end; ++x)
            here[x] = in[x] ? std::min(above[x] + 1, far) : 0;
    }
    // The bottom side is outside too.
    for (int x = first; x < end; ++x) {
        std::uint32_t& last = column[std::size_t(mask.height - 1) * w + std::size_t(x)];
        last = std::min<std::uint32_t>(last, mask.inside[std::size_t(mask.height - 1) * w + std::size_t(x)] ? 1 : 0);
    }
    for (int y = mask.height - 2; y >= 0; --y) {
        std::uint32_t* here = column.data() + std::size_t(y) * w;
        const std::uint32_t* below = here + w;
        for (int x = first; x < end; ++x)
            here[x] = std::min(here[x], below[x] + 1);
    }
}

// Along one row: the least (x - q)^2 + g(q)^2 over q, the sides outside.
void row_pass(std::uint32_t* row, int width, std::vector<std::int64_t>& f, std::vector<int>& v,
              std::vector<double>& z)
{
    // Points -1 and width stand for the outside beyond the sides.
    const int n = width + 2;
    f.resize(std::size_t(n));
    v.resize(std::size_t(n));
    z.resize(std::size_t(n) + 1);
    f[0] = 0;
    f[std::size_t(n - 1)] = 0;
    for (int x = 0; x < width; ++x)
        f[std::size_t(x + 1)] = std::int64_t(row[x]) * row[x];
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        // Where the parabola of q crosses the last one kept; those it hides go.
        // The first of them starts at minus infinity and is never hidden.
        double s;
        for (;;) {
            const int p = v[std::size_t(k)];
            s = (double(f[std::size_t(q)] + std::int64_t(q) * q) - double(f[std::size_t(p)] + std::int64_t(p) * p)) /
                (2.0 * (q - p));
            if (s > z[std::size_t(k)])
                break;
            --k;
        }
        ++k;
        v[std::size_t(k)] = q;
        z[std::size_t(k)] = s;
        z[std::size_t(k) + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 1; q <= width; ++q) {
        while (z[std::size_t(k) + 1] < q)
            ++k;
        const std::int64_t d = q - v[std::size_t(k)];
        row[q - 1] = std::uint32_t(d * d + f[std::size_t(v[std::size_t(k)])]);
    }
}

} // namespace

std::vector<std::uint32_t> squared_distances(const Mask& mask, int threads)
{
    std::vector<std::uint32_t> distances(std::size_t(mask.width) * std::size_t(mask.height));
    if (distances.empty())
        return distances;
    const auto strips = std::size_t((mask.width + strip_columns - 1) / strip_columns);
    for_each_index(strips, threads, [&](std::size_t strip) {
        const int first = int(strip) * strip_columns;
        column_pass(mask, distances, first, std::min(mask.width, first + strip_columns));
    });
    const auto jobs = std::size_t((mask.height + rows_per_job - 1) / rows_per_job);
    for_each_index(jobs, threads, [&](std::size_t job) {
        std::vector<std::int64_t> f;
        std::vector<int> v;
        std::vector<double> z;
        const int first = int(job) * rows_per_job;
        for (int y = first; y < std::min(mask.height, first + rows_per_job); ++y)
            row_pass(distances.data() + std::size_t(y) * std::size_t(mask.width), mask.width, f, v, z);
    });
    return distances;
}

} // namespace scene

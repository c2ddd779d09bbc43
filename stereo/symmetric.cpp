#include "stereo/symmetric.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stereo {
namespace {

void require(bool condition, const std::string& what)
{
    if (!condition)
        throw std::invalid_argument(what);
}

// A line of sight no surface reaches: above any separation (at most
// 8 * 16384 * 1088 units, under 2^28) plus a step, and far below where
// adding a column's steps to it overflows 32 bits.
constexpr std::int32_t out_of_sight = std::int32_t{1} << 30;

// The scratch of one row, kept for the rows of a band.
struct RowWork {
    explicit RowWork(const SymmetricGeometry& g)
        : hidden_left(std::size_t(g.width)), hidden_right(std::size_t(g.width)),
          hop(std::size_t(g.virtual_width())), colours(std::size_t(g.virtual_width())),
          column_colours(std::size_t(g.width)), means(std::size_t(255 * g.oversample + 1))
    {
        for (std::size_t sample = 0; sample < exact_separation.size(); ++sample)
            exact_separation[sample] = std::int32_t(g.exact_separation[sample]);
        // round(sum / q) = floor((2 sum + q) / 2q), looked up.
        for (std::size_t sum = 0; sum < means.size(); ++sum)
            means[sum] = std::uint8_t((2 * sum + std::size_t(g.oversample)) / (2 * std::size_t(g.oversample)));
    }
    // How many of each output column's virtual pixels, from its left and
    // from its right end, the left and the right eye cannot see.
    std::vector<int> hidden_left;
    std::vector<int> hidden_right;
    // How far each virtual pixel's next pixel to the right in its chain
    // lies; 0 for the chain's rightmost. Every pixel is 0 again once a row
    // is coloured, ready for the next: a pixel still alone is 0 and a pair
    // over a smooth stretch is the same separation for every pixel.
    std::vector<int> hop;
    std::vector<std::uint32_t> colours;
    std::vector<std::uint32_t> column_colours;  // the colour chosen in each output column
    std::array<std::int32_t, 256> exact_separation{};  // the geometry's, in 32 bits
    std::vector<std::uint8_t> means;            // each channel's sum over an output pixel's virtual pixels, rounded
    // A steady row's: each virtual pixel's chain end, and for each chain
    // end the member nearest the anchor so far and its distance.
    std::vector<int> ends;
    std::vector<int> nearest;
    std::vector<int> nearest_distance;
};

// The hidden-surface test in separations, for all the row at once.
//
// From the left: L(x) = min over u < x of e(u) + 2 (x - u) is the lowest
// line of sight from x to the left eye that a surface reaches, and x is
// hidden from it when L(x) <= e(x). L(x + 1) = min(L(x), e(x)) + 2, so one
// running value does. Within an output column e is one value E, and the
// column's first virtual pixel's A = L(qc) gives the others:
// L(qc + j) = min(A + 2j, E + 2) for j >= 1, never at most E; so the
// hidden ones are the j with A + 2j <= E, from the column's left end, and
// the next column starts from min(A + 2q, E + 2). From the right it is
// the same, mirrored. (Separations here are in units of 1 / separation_unit.)
// Q is the oversampling when known as the code is compiled (0: take it from g).
template <int Q>
void find_hidden(const SymmetricGeometry& g, const std::uint8_t* depth, RowWork& work)
{
    const std::int32_t step = std::int32_t(2 * g.separation_unit);
    const int q = Q != 0 ? Q : g.oversample;
    const auto hidden_count = [&](std::int32_t sight, std::int32_t separation) {
        if (sight > separation)
            return 0;
        return std::min(q, (separation - sight) / step + 1);
    };
    const std::int32_t* const exact = work.exact_separation.data();
    // Both sides in one loop: each running value waits on its last, and
    // the two wait side by side.
    std::int32_t from_left = out_of_sight;
    std::int32_t from_right = out_of_sight;
    for (int c = 0, mirror = g.width - 1; c < g.width; ++c, --mirror) {
        const std::int32_t left = exact[depth[c]];
        const std::int32_t right = exact[depth[mirror]];
        work.hidden_left[std::size_t(c)] = hidden_count(from_left, left);
        work.hidden_right[std::size_t(mirror)] = hidden_count(from_right, right);
        from_left = std::min(from_left + q * step, left + step);
        from_right = std::min(from_right + q * step, right + step);
    }
}

// Puts left and right (left < right) into one chain. Chains are kept as
// trees whose every link leads to a pixel further right, so that the end
// of each is its rightmost pixel; two are joined by walking both towards
// their ends and interleaving them, as two sorted lists are merged. In a
// depth map's smooth stretches the left pixel is still alone and this is
// one step.
void link(int* hop, int left, int right)
{
    for (;;) {
        const int next = left + hop[left];
        if (next == right)
            return;
        if (next == left) {
            hop[left] = right - left;
            return;
        }
        if (next < right) {
            left = next;
        } else {
            hop[left] = right - left;
            left = right;
            right = next;
        }
    }
}

// Links every visible pair of the row.
template <int Q>
void link_row(const SymmetricGeometry& g, const std::uint8_t* depth, RowWork& work)
{
    const int q = Q != 0 ? Q : g.oversample;
    const int virtual_width = g.virtual_width();
    int* const hop = work.hop.data();
#if defined(__SSE2__)
    // One past the last pixel written four at a time.
    int written = 0;
#endif
    for (int c = 0; c < g.width; ++c) {
        const int separation = g.separation[depth[c]];
        const int half = int(unsigned(separation) / 2);  // separations are positive
        const int first = c * q + work.hidden_left[std::size_t(c)];
        const int end = c * q + q - work.hidden_right[std::size_t(c)];
        // Pairs whose ends fall off the row are left out: no wrap.
        const int low = std::max(first, half);
        const int high = std::min(end, virtual_width - separation + half);
        int x = low;
#if defined(__SSE2__)
        // Four pairs at once where their left pixels are all still alone,
        // as they are across a smooth stretch: each then just links to its
        // right pixel. Where the separation grows, this column's first left pixels are the
        // last column's last, already linked: they are left to the pixel by
        // pixel links without reading them four at a time across the four
        // just written, which would wait for that write to reach the cache.
        const __m128i hops = _mm_set1_epi32(separation);
        for (; x + 4 <= high && x - half >= written; x += 4) {
            int* const left = hop + (x - half);
            const __m128i found = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(found, _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(left), hops);
            written = x - half + 4;
        }
#endif
        for (; x < high; ++x) {
            const int left = x - half;
            if (hop[left] == 0)
                hop[left] = separation;
            else
                link(hop, left, left + separation);
        }
    }
}

// Each output pixel the mean of its q virtual pixels, rounded per channel.
void average(const std::uint32_t* colours, int q, int width, const std::uint8_t* mean, std::uint32_t* out)
{
    if (q == 1) {
        std::copy(colours, colours + width, out);
        return;
    }
    int c = 0;
#if defined(__SSE2__)
    // With q a power of two, round(sum / q) is (sum + q / 2) >> log2 q:
    // four channels summed and divided at once in 16-bit lanes.
    if (q == 2 || q == 4 || q == 8) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi16(short(q / 2));
        const __m128i shift = _mm_cvtsi32_si128(q == 2 ? 1 : q == 4 ? 2 : 3);
        for (; c < width; ++c) {
            const std::uint32_t* from = colours + std::ptrdiff_t(c) * q;
            __m128i sums;  // the low four lanes end up as the channels' sums
            if (q == 2) {
                sums = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)), zero);
            } else {
                const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
                sums = _mm_add_epi16(_mm_unpacklo_epi8(first, zero), _mm_unpackhi_epi8(first, zero));
                if (q == 8) {
                    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4));
                    sums = _mm_add_epi16(sums, _mm_add_epi16(_mm_unpacklo_epi8(second, zero), _mm_unpackhi_epi8(second, zero)));
                }
            }
            sums = _mm_add_epi16(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
            const __m128i means = _mm_srl_epi16(_mm_add_epi16(sums, half), shift);
            out[c] = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(means, zero)));
        }
        return;
    }
#endif
    for (; c < width; ++c) {
        std::uint32_t blue_red = 0;     // 0x00RR00BB summed
        std::uint32_t alpha_green = 0;  // 0x00AA00GG summed
        for (int x = c * q; x < c * q + q; ++x) {
            blue_red += colours[x] & 0x00FF00FFu;
            alpha_green += colours[x] >> 8 & 0x00FF00FFu;
        }
        out[c] = std::uint32_t(mean[alpha_green >> 16]) << 24 | std::uint32_t(mean[blue_red >> 16]) << 16
            | std::uint32_t(mean[alpha_green & 0xFFFFu]) << 8 | mean[blue_red & 0xFFFFu];
    }
}

// The tile's colour for each output column, as a chain ending there takes it.
void choose_column_colours(const SymmetricGeometry& g, const TilePicture& tile, int y, RowWork& work)
{
    for (int first = 0, shift = 0; first < g.width; first += tile.width) {
        const std::uint32_t* from = &tile.pixels[std::size_t((y + shift) % tile.height) * std::size_t(tile.width)];
        std::copy(from, from + std::min(tile.width, g.width - first), work.column_colours.begin() + first);
        shift = (shift + tile_row_step) % tile.height;
    }
}

template <int Q>
void colour_row(const SymmetricGeometry& g, const TilePicture& tile, int y, RowWork& work, std::uint32_t* out)
{
    const int q = Q != 0 ? Q : g.oversample;
    // Column c mod T of the tile, its row moved down by 7 (c div T).
    choose_column_colours(g, tile, y, work);
    int* const hop = work.hop.data();
    std::uint32_t* const colours = work.colours.data();
    const std::uint32_t* const chosen = work.column_colours.data();
    // Right to left, so that every chain's colour is known at its end before
    // its other pixels take it.
    for (int c = g.width - 1; c >= 0; --c) {
        // The column's own colour first, then each pixel the colour of the
        // next in its chain: a chain's end, its own next, keeps the column's.
        // No choice and no branch, since the ends lie where the depth map
        // changes and cannot be foreseen.
        std::uint32_t* const column = colours + c * q;
        int* const column_hops = hop + c * q;
        std::fill_n(column, q, chosen[c]);
#pragma GCC unroll 8
        for (int j = q - 1; j >= 0; --j)
            column[j] = column[j + column_hops[j]];
        std::fill_n(column_hops, q, 0);
    }
    average(colours, q, g.width, work.means.data(), out);
}

// A steady row: every chain takes the colour of the output column of its
// member nearest the anchor's virtual pixel (the left one of two as near).
void colour_row_steady(const SymmetricGeometry& g, const TilePicture& tile, int y, int anchor, RowWork& work,
                       std::uint32_t* out)
{
    const int q = g.oversample;
    const int virtual_width = g.virtual_width();
    choose_column_colours(g, tile, y, work);
    work.ends.resize(std::size_t(virtual_width));
    work.nearest.resize(std::size_t(virtual_width));
    work.nearest_distance.assign(std::size_t(virtual_width), virtual_width);
    int* const hop = work.hop.data();
    int* const ends = work.ends.data();
    for (int x = virtual_width - 1; x >= 0; --x)
        ends[x] = hop[x] == 0 ? x : ends[x + hop[x]];
    const int centre = anchor * q + q / 2;
    for (int x = 0; x < virtual_width; ++x) {
        const int distance = x < centre ? centre - x : x - centre;
        const int end = ends[x];
        if (distance < work.nearest_distance[std::size_t(end)]) {
            work.nearest_distance[std::size_t(end)] = distance;
            work.nearest[std::size_t(end)] = x;
        }
    }
    std::uint32_t* const colours = work.colours.data();
    for (int x = 0; x < virtual_width; ++x)
        colours[x] = work.column_colours[std::size_t(work.nearest[std::size_t(ends[x])] / q)];
    std::fill_n(hop, virtual_width, 0);
    average(colours, q, g.width, work.means.data(), out);
}

void require_matching(const SymmetricGeometry& g, const TilePicture& tile, const DepthLevels& depth)
{
    require(depth.width == g.width && depth.height == g.height
                && depth.samples.size() == std::size_t(depth.width) * std::size_t(depth.height),
            "the depth map must have the geometry's size");
    require(tile.width == g.tile_width && tile.height == g.tile_height
                && tile.pixels.size() == std::size_t(tile.width) * std::size_t(tile.height),
            "the tile must have the geometry's size");
}

// The level -> separation table, in virtual pixels: exact (in units of
// 1 / separation_unit) for the hidden-surface test and rounded for the pairs.
void fill_separations(SymmetricGeometry& g)
{
    const std::int64_t q = g.oversample;
    const std::int64_t n = g.scale_numerator;
    const std::int64_t m = g.scale_denominator;
    constexpr int levels_per_sample = 1 << depth_level_shift;
    for (int sample = 0; sample < 256; ++sample) {
        std::int64_t& exact = g.exact_separation[std::size_t(sample)];
        int& separation = g.separation[std::size_t(sample)];
        if (!g.depth) {
            // q f (68 - d / 16) = q n (68 * 16 - d) / (16 m) for f = n / m.
            exact = q * n * (base_separation * levels_per_sample - sample);
            separation = int(rounded_quotient(exact, g.separation_unit));
            continue;
        }
        // q 2 68 f (1 - MU Z) / (2 - MU Z) with MU = mu / 1000 and Z = d / 255:
        // q 136 n (255000 - mu d) / (m (510000 - mu d)). At most
        // 8 * 136 * 16384 * 255000 * 16, far inside 63 bits.
        const std::int64_t near = std::int64_t{255} * depth_unit - std::int64_t{*g.depth} * sample;
        const std::int64_t far = 2 * std::int64_t{255} * depth_unit - std::int64_t{*g.depth} * sample;
        const std::int64_t law = q * 2 * base_separation * n * near;
        exact = rounded_quotient(law * (g.separation_unit / m), far);
        separation = int(rounded_quotient(law, m * far));
    }
}

} // namespace

double SymmetricGeometry::far_separation() const
{
    return double(base_separation) * double(scale_numerator) / double(scale_denominator);
}

SymmetricGeometry symmetric_geometry(OutputSize size, int oversample, std::optional<int> dpi, std::optional<int> depth)
{
    if (const auto problem = output_size_problem(size.width, size.height))
        throw std::invalid_argument(*problem);
    require(oversample >= min_oversample && oversample <= max_oversample,
            "the oversampling must be " + std::to_string(min_oversample) + " to " + std::to_string(max_oversample));
    require(!dpi || (*dpi >= min_dpi && *dpi <= max_dpi),
            "the dpi must be " + std::to_string(min_dpi) + " to " + std::to_string(max_dpi));
    require(!depth || (*depth >= min_depth && *depth <= max_depth),
            "the depth must be " + std::to_string(min_depth) + " to " + std::to_string(max_depth) + " thousandths");
    SymmetricGeometry g;
    g.width = size.width;
    g.height = size.height;
    g.oversample = oversample;
    g.depth = depth;
    // f = W / 640, or 1.25 D / 68 = 5 D / 272.
    g.scale_numerator = dpi ? 5 * std::int64_t{*dpi} : size.width;
    g.scale_denominator = dpi ? 272 : picture_width;
    g.tile_width = int(rounded_quotient(tile_width * g.scale_numerator, g.scale_denominator));
    g.tile_height = int(rounded_quotient(tile_height * g.scale_numerator, g.scale_denominator));
    constexpr int levels_per_sample = 1 << depth_level_shift;
    g.separation_unit = levels_per_sample * g.scale_denominator;
    fill_separations(g);
    return g;
}

void render_symmetric_rows(const Raster& picture, const SymmetricGeometry& geometry, const TilePicture& tile,
                           const DepthLevels& depth, int first_row, int end_row)
{
    require(picture.pixels != nullptr && picture.width == geometry.width && picture.height == geometry.height,
            "the output picture must have the geometry's size");
    require_matching(geometry, tile, depth);
    require(first_row >= 0 && first_row <= end_row && end_row <= geometry.height, "rows outside the picture");
    RowWork work(geometry);
    // Each oversampling compiled on its own, so that the loops over a
    // column's virtual pixels are unrolled and its short fills written in
    // place rather than called.
    const auto draw = [&]<int Q>() {
        for (int y = first_row; y < end_row; ++y) {
            find_hidden<Q>(geometry, depth.row(y), work);
            link_row<Q>(geometry, depth.row(y), work);
            colour_row<Q>(geometry, tile, y, work, picture.row(y));
        }
    };
    switch (geometry.oversample) {
    case 1: draw.template operator()<1>(); break;
    case 2: draw.template operator()<2>(); break;
    case 3: draw.template operator()<3>(); break;
    case 4: draw.template operator()<4>(); break;
    case 5: draw.template operator()<5>(); break;
    case 6: draw.template operator()<6>(); break;
    case 7: draw.template operator()<7>(); break;
    case 8: draw.template operator()<8>(); break;
    default: draw.template operator()<0>(); break;
    }
}

std::vector<int> steady_anchors(const SymmetricGeometry& geometry, const DepthLevels* previous,
                                const DepthLevels& current, const std::vector<int>& previous_anchors)
{
    const int width = geometry.width;
    require(current.width == width && current.height == geometry.height,
            "the depth map must have the geometry's size");
    // The first frame is coloured as a plain one: from each chain's right end.
    std::vector<int> anchors(std::size_t(geometry.height), width - 1);
    if (previous == nullptr)
        return anchors;
    require(previous->width == width && previous->height == geometry.height
                && previous_anchors.size() == anchors.size(),
            "the last frame must have the geometry's size");
    // The anchor's chains reach half a separation either side of it, but
    // past the row's ends.
    const int margin = int(std::ceil(geometry.far_separation() / 2));
    for (int y = 0; y < geometry.height; ++y) {
        const std::uint8_t* now = current.row(y);
        const std::uint8_t* before = previous->row(y);
        const int kept = previous_anchors[std::size_t(y)];
        int best_first = 0, best_length = 0, kept_length = 0;
        for (int x = 0; x < width;) {
            if (now[x] != before[x]) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < width && now[x] == before[x])
                ++x;
            const int length = x - first;
            if ((kept - first >= margin || first == 0) && (x - 1 - kept >= margin || x == width))
                kept_length = length;
            if (length > best_length) {
                best_first = first;
                best_length = length;
            }
        }
        // The still run around the anchor keeps its colours, and the rest of
        // the row changes wherever its chains cross what moves to reach the
        // anchor: so the anchor goes to the longest run, when it is long
        // enough to hold its chains.
        const bool move = best_length > 2 * margin && kept_length < best_length;
        anchors[std::size_t(y)] = move ? best_first + best_length / 2 : kept;
    }
    return anchors;
}

void render_steady_rows(const Raster& picture, const SymmetricGeometry& geometry, const TilePicture& tile,
                        const DepthLevels& depth, const std::vector<int>& anchors, int first_row, int end_row)
{
    require(picture.pixels != nullptr && picture.width == geometry.width && picture.height == geometry.height,
            "the output picture must have the geometry's size");
    require_matching(geometry, tile, depth);
    require(first_row >= 0 && first_row <= end_row && end_row <= geometry.height, "rows outside the picture");
    require(anchors.size() == std::size_t(geometry.height), "an anchor for each row");
    RowWork work(geometry);
    for (int y = first_row; y < end_row; ++y) {
        find_hidden<0>(geometry, depth.row(y), work);
        link_row<0>(geometry, depth.row(y), work);
        colour_row_steady(geometry, tile, y, std::clamp(anchors[std::size_t(y)], 0, geometry.width - 1), work,
                          picture.row(y));
    }
}

std::vector<bool> hidden_virtual_pixels(const SymmetricGeometry& geometry, const std::uint8_t* depth)
{
    RowWork work(geometry);
    find_hidden<0>(geometry, depth, work);
    const int q = geometry.oversample;
    std::vector<bool> hidden(std::size_t(geometry.virtual_width()));
    for (int x = 0; x < geometry.virtual_width(); ++x) {
        const int c = x / q;
        const int j = x % q;
        hidden[std::size_t(x)] = j < work.hidden_left[std::size_t(c)] || j >= q - work.hidden_right[std::size_t(c)];
    }
    return hidden;
}

std::vector<int> chain_ends(const SymmetricGeometry& geometry, const std::uint8_t* depth)
{
    RowWork work(geometry);
    find_hidden<0>(geometry, depth, work);
    link_row<0>(geometry, depth, work);
    std::vector<int> ends(work.hop.size());
    for (int x = geometry.virtual_width() - 1; x >= 0; --x)
        ends[std::size_t(x)] = work.hop[std::size_t(x)] == 0 ? x : ends[std::size_t(x + work.hop[std::size_t(x)])];
    return ends;
}

} // namespace stereo

#include "picture/depth_map.h"

#include "picture/errors.h"
#include "picture/formats.h"
#include "picture/input.h"
#include "picture/picture_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace picture {
namespace {

using stereo::rounded_quotient;

// How one axis of the map becomes one axis of the fitted map: for each
// output pixel the run of source pixels it takes and their whole-number
// weights, which add up to the same denominator for every output pixel.
// A run's weights are its first, its last and, between them, one inner
// weight for all: so the axis holds a few numbers per output pixel,
// however long the source axis is.
struct Tap {
    int first = 0;  // the run's first source pixel
    int count = 1;  // how many
    double first_weight = 0;
    double inner_weight = 0;
    double last_weight = 0;  // for a run of two or more
};

struct Axis {
    std::vector<Tap> taps;
    double denominator = 1;
    bool identity = false;  // the same size: each output pixel is its source pixel

    int size() const { return int(taps.size()); }
};

// Down (or the same size): each output pixel averages the stretch of source
// it covers. With the source `to` long per pixel and the output `from`
// long, output i covers [i from, (i + 1) from) and source j [j to, (j + 1) to);
// a source pixel weighs what of it lies inside.
Axis box_axis(int from, int to)
{
    Axis axis;
    axis.denominator = from;
    axis.identity = from == to;
    axis.taps.reserve(std::size_t(to));
    for (int i = 0; i < to; ++i) {
        const std::int64_t begin = std::int64_t{i} * from;
        const std::int64_t end = begin + from;
        const int first = int(begin / to);
        const int last = int((end - 1) / to);
        const auto overlap = [&](int j) {
            return double(std::min<std::int64_t>(std::int64_t{j + 1} * to, end) - std::max<std::int64_t>(std::int64_t{j} * to, begin));
        };
        axis.taps.push_back({first, last - first + 1, overlap(first), double(to), overlap(last)});
    }
    return axis;
}

// Up: each output pixel's centre, (i + 1/2) from / to - 1/2 in source
// pixels, lies between two source centres and mixes them linearly; beyond
// the outer centres it takes the edge pixel. In units of 1 / (2 to) the
// position is (2i + 1) from - to.
Axis bilinear_axis(int from, int to)
{
    Axis axis;
    const std::int64_t unit = 2 * std::int64_t{to};
    axis.denominator = double(unit);
    axis.taps.reserve(std::size_t(to));
    for (int i = 0; i < to; ++i) {
        const std::int64_t position = (2 * std::int64_t{i} + 1) * from - to;
        const std::int64_t left = position <= 0 ? 0 : position / unit;
        const std::int64_t fraction = position <= 0 ? 0 : position % unit;
        if (left >= from - 1 || fraction == 0)
            axis.taps.push_back({int(std::min<std::int64_t>(left, from - 1)), 1, double(unit), 0, 0});
        else
            axis.taps.push_back({int(left), 2, double(unit - fraction), 0, double(fraction)});
    }
    return axis;
}

Axis axis_for(int from, int to)
{
    return from >= to ? box_axis(from, to) : bilinear_axis(from, to);
}

} // namespace

Placement placement(int map_width, int map_height, const DepthFit& how)
{
    const int width = how.size.width;
    const int height = how.size.height;
    if (how.fit == Fit::stretch)
        return {width, height, 0, 0};
    int fitted_width = width;
    int fitted_height = height;
    // Wider than the output, or as wide: the width fills it; else the height.
    if (std::int64_t{map_width} * height >= std::int64_t{map_height} * width)
        fitted_height = int(std::clamp<std::int64_t>(rounded_quotient(std::int64_t{map_height} * width, map_width), 1, height));
    else
        fitted_width = int(std::clamp<std::int64_t>(rounded_quotient(std::int64_t{map_width} * height, map_height), 1, width));
    return {fitted_width, fitted_height, (width - fitted_width) / 2, (height - fitted_height) / 2};
}

namespace {

// Levels are 16-bit lumas times luma_scale, and an 8-bit level is 1/257
// of a 16-bit one.
constexpr double per_level = 257.0 * luma_scale;

// A whole-number sum of levels and the weight that divides it, rounded to
// an 8-bit level. The sums are whole numbers (within double's 53 bits for
// every map but the most extreme) and this is the one division, correctly
// rounded, so an average that comes out whole stays whole, and a half
// stays a half.
int rounded_level(double sum, double divisor)
{
    return std::clamp(int(std::floor(sum / divisor + 0.5)), 0, 255);
}

std::uint8_t turned_level(int level, bool invert)
{
    return static_cast<std::uint8_t>(invert ? 255 - level : level);
}

// The 16-bit level of the same sum, kept to the 8-bit level's own range
// [257 l - 128, 257 l + 128], so that round(v / 257) is that level however
// the two divisions round: mathematically they always agree (257 is odd,
// so no 16-bit level lies on a half), and the range only guards against
// the last bit of a double.
std::uint16_t level_16_of(double nearest, int level)
{
    const double low = std::max(0, 257 * level - 128);
    const double high = std::min(65535, 257 * level + 128);
    return static_cast<std::uint16_t>(std::clamp(nearest, low, high));
}

std::uint16_t turned_level_16(std::uint16_t level, bool invert)
{
    return static_cast<std::uint16_t>(invert ? 65535 - level : level);
}

// The current source row's levels through a window of a few thousand
// columns, read from the rows as the scaling moves along: runs only move
// right, so each column is read once.
class RowWindow {
public:
    static constexpr std::size_t columns = 16384;

    RowWindow(LumaRows& rows, std::size_t width) : rows_(rows), width_(width), values_(std::min(width, columns)) {}

    // A new row: nothing of it is read yet.
    void restart() { begin_ = end_ = 0; }

    // The whole row when the window holds it, else nothing.
    const std::uint32_t* whole() { return width_ <= columns ? at(0, width_) : nullptr; }

    // Columns [j, j + count) of the row, count at most `columns`.
    const std::uint32_t* at(std::size_t j, std::size_t count)
    {
        if (j < begin_ || j + count > end_) {
            begin_ = j;
            end_ = std::min(width_, j + values_.size());
            rows_.lumas(begin_, std::span(values_.data(), end_ - begin_));
        }
        return values_.data() + (j - begin_);
    }

private:
    LumaRows& rows_;
    std::size_t width_;
    std::vector<std::uint32_t> values_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// Where a source row's values come from: the window over the rows, or a
// row of sums already in memory.
struct HeldValues {
    const double* values;
    const double* at(std::size_t j, std::size_t) const { return values + j; }
    const double* whole() const { return values; }
};

// One output pixel's whole-number sum over its run: each run's values come
// in pieces of at most RowWindow::columns.
template <typename Source>
double tap_sum(Source& source, const Tap& tap)
{
    const auto first = std::size_t(tap.first);
    if (tap.count == 1)
        return tap.first_weight * source.at(first, 1)[0];
    if (tap.count == 2) {
        const auto* two = source.at(first, 2);
        return tap.first_weight * two[0] + tap.last_weight * two[1];
    }
    // In order along the row, so that the window only moves right. Levels
    // as read add up as whole numbers, which the processor sums several at
    // a time.
    const double first_value = source.at(first, 1)[0];
    using Value = std::remove_cvref_t<decltype(*source.at(first, 1))>;
    std::conditional_t<std::is_integral_v<Value>, std::uint64_t, double> inner = 0;
    const std::size_t last = first + std::size_t(tap.count) - 1;
    for (std::size_t j = first + 1; j < last;) {
        const std::size_t piece = std::min(last - j, RowWindow::columns);
        const auto* values = source.at(j, piece);
        for (std::size_t k = 0; k < piece; ++k)
            inner += values[k];
        j += piece;
    }
    const double last_value = source.at(last, 1)[0];
    return tap.first_weight * first_value + tap.inner_weight * double(inner) + tap.last_weight * last_value;
}

// A row held whole, as a source of runs.
template <typename Value>
struct FlatValues {
    const Value* values;
    const Value* at(std::size_t j, std::size_t) const { return values + j; }
};

// A row scaled across: each output pixel the whole-number sum of its run.
// A row the window holds whole (most maps) is read once and summed straight
// from memory.
template <typename Source>
void scale_across(Source& source, const Axis& across, double* out)
{
    if (const auto* whole = source.whole()) {
        FlatValues<std::remove_cvref_t<decltype(*whole)>> flat{whole};
        for (int i = 0; i < across.size(); ++i)
            out[std::size_t(i)] = tap_sum(flat, across.taps[std::size_t(i)]);
        return;
    }
    for (int i = 0; i < across.size(); ++i)
        out[std::size_t(i)] = tap_sum(source, across.taps[std::size_t(i)]);
}

// The last two source rows a pass asked for, each as the rows give it or
// already scaled across: an output row of either filter needs no row older
// than the one before the newest it asked for.
class TwoRows {
public:
    // across: how each row is scaled when it is read; none keeps it as it is.
    TwoRows(LumaRows& rows, const Axis* across)
        : rows_(rows), across_(across), window_(rows, std::size_t(rows.width())),
          width_(across != nullptr ? std::size_t(across->size()) : std::size_t(rows.width())),
          rows_held_{std::vector<double>(width_), std::vector<double>(width_)}
    {
    }

    std::size_t width() const { return width_; }

    const std::vector<double>& row(int y)
    {
        while (loaded_ < y) {
            rows_.next_row();
            ++loaded_;
            window_.restart();
            std::vector<double>& out = rows_held_[std::size_t(loaded_ % 2)];
            if (across_ != nullptr && !across_->identity) {
                scale_across(window_, *across_, out.data());
            } else {
                for (std::size_t x = 0; x < width_; x += RowWindow::columns) {
                    const std::size_t piece = std::min(width_ - x, RowWindow::columns);
                    const std::uint32_t* values = window_.at(x, piece);
                    std::copy(values, values + piece, out.begin() + std::ptrdiff_t(x));
                }
            }
        }
        return rows_held_[std::size_t(y % 2)];
    }

private:
    LumaRows& rows_;
    const Axis* across_;
    RowWindow window_;
    std::size_t width_;
    std::array<std::vector<double>, 2> rows_held_;
    int loaded_ = -1;
};

// Output row y's whole-number sums down its run of rows: a row of the
// pass's width, or the one row a run of one takes as it is (its weight,
// then the axis's denominator, is left out of the divisor).
const double* sum_down(TwoRows& rows, const Tap& tap, std::vector<double>& sum)
{
    if (tap.count == 1)
        return rows.row(tap.first).data();
    const auto add = [&](int y, double w, bool first) {
        const std::vector<double>& row = rows.row(y);
        if (first) {
            for (std::size_t x = 0; x < sum.size(); ++x)
                sum[x] = w * row[x];
        } else {
            for (std::size_t x = 0; x < sum.size(); ++x)
                sum[x] += w * row[x];
        }
    };
    const int last = tap.first + tap.count - 1;
    add(tap.first, tap.first_weight, true);
    for (int y = tap.first + 1; y < last; ++y)
        add(y, tap.inner_weight, false);
    add(last, tap.last_weight, false);
    return sum.data();
}

// A map of the output's own size: each level rounded where it is, in whole
// numbers: floor(l / d + 1/2) = (2 l + d) / (2 d), l at most 65535 * 10000.
void round_each(LumaRows& rows, stereo::DepthLevels& out, bool invert, const RowsFitted& fitted,
                std::uint16_t* levels_16)
{
    constexpr std::uint32_t d = 257 * luma_scale;
    constexpr std::uint32_t d_16 = luma_scale;
    static_assert(std::uint64_t{2} * max_luma + d <= 0xFFFFFFFFu, "the sums fit 32 bits");
    const auto width = std::size_t(out.width);
    std::vector<std::uint32_t> lumas(std::min(width, RowWindow::columns));
    for (int y = 0; y < out.height; ++y) {
        rows.next_row();
        std::uint8_t* level = out.row(y);
        for (std::size_t x = 0; x < width; x += lumas.size()) {
            const std::size_t piece = std::min(width - x, lumas.size());
            rows.lumas(x, std::span(lumas.data(), piece));
            for (std::size_t k = 0; k < piece; ++k) {
                const std::uint32_t rounded = (2 * lumas[k] + d) / (2 * d);
                level[x + k] = static_cast<std::uint8_t>(invert ? 255 - rounded : rounded);
            }
            if (levels_16 == nullptr)
                continue;
            std::uint16_t* level_16 = levels_16 + std::size_t(y) * width + x;
            for (std::size_t k = 0; k < piece; ++k) {
                const std::uint32_t rounded = (2 * lumas[k] + d_16) / (2 * d_16);
                const int level_8 = invert ? 255 - level[x + k] : level[x + k];
                level_16[k] = turned_level_16(level_16_of(double(rounded), level_8), invert);
            }
        }
        if (fitted)
            fitted(y + 1);
    }
}

} // namespace

void LumaRows::next_row()
{
    held_.resize(std::size_t(width()));
    read(held_);
}

void LumaRows::lumas(std::size_t first, std::span<std::uint32_t> out)
{
    std::copy_n(held_.begin() + std::ptrdiff_t(first), out.size(), out.begin());
}

void RasterLumaRows::read(std::span<std::uint32_t> row)
{
    next_row();
    lumas(0, row);
}

void RasterLumaRows::lumas(std::size_t first, std::span<std::uint32_t> out)
{
    const std::uint32_t* pixels = picture_.row(next_ - 1) + first;
    for (std::size_t x = 0; x < out.size(); ++x)
        out[x] = pixel_luma(pixels[x]);
}

namespace {

// The fit into levels of the output's size, all 0 to begin with, telling
// `fitted` as rows are done, and with the 16-bit levels into levels_16 when
// it is given (of the output's size, all 0).
void fit_into(LumaRows& rows, const DepthFit& how, stereo::DepthLevels& out, const RowsFitted& fitted,
              std::uint16_t* levels_16)
{
    if (out.width != how.size.width || out.height != how.size.height
        || out.samples.size() != std::size_t(how.size.width) * std::size_t(how.size.height))
        throw std::invalid_argument("the levels must have the output's size");
    const auto all_fitted = [&] {
        if (fitted)
            fitted(out.height);
    };
    if (rows.width() <= 0 || rows.height() <= 0)
        return all_fitted();
    const Placement place = placement(rows.width(), rows.height(), how);
    if (rows.width() == how.size.width && rows.height() == how.size.height && place.width == rows.width()
        && place.height == rows.height()) {
        round_each(rows, out, how.invert, fitted, levels_16);
        return;
    }
    const Axis across = axis_for(rows.width(), place.width);
    const Axis down = axis_for(rows.height(), place.height);
    // Scaling every source row across first costs the map's rows times the
    // output's width; summing the rows down first, the output's rows times
    // the map's width. The cheaper comes first: either way the work is at
    // most the map's pixels plus the output's. Both give the same
    // whole-number sums.
    const bool across_first = std::int64_t{rows.height()} * place.width <= std::int64_t{place.height} * rows.width();
    TwoRows source(rows, across_first ? &across : nullptr);
    std::vector<double> sum(source.width());
    std::vector<double> scaled(across_first ? 0 : std::size_t(place.width));
    // Rows of the map's own width are taken as they are, unweighted.
    const double across_denominator = across_first && across.identity ? 1 : across.denominator;
    const double divisor = across_denominator * down.denominator * per_level;
    for (int y = 0; y < place.height; ++y) {
        const Tap& tap = down.taps[std::size_t(y)];
        const double* row = sum_down(source, tap, sum);
        const double row_divisor = tap.count == 1 ? across_denominator * per_level : divisor;
        if (!across_first) {
            HeldValues held{row};
            scale_across(held, across, scaled.data());
            row = scaled.data();
        }
        std::uint8_t* level = out.row(place.top + y) + place.left;
        for (std::size_t x = 0; x < std::size_t(place.width); ++x)
            level[x] = turned_level(rounded_level(row[x], row_divisor), how.invert);
        if (levels_16 != nullptr) {
            // The same sums in 16-bit levels, 257 to an 8-bit one.
            const double divisor_16 = row_divisor / 257;
            std::uint16_t* level_16 = levels_16 + std::size_t(place.top + y) * std::size_t(how.size.width) + place.left;
            for (std::size_t x = 0; x < std::size_t(place.width); ++x) {
                const int level_8 = how.invert ? 255 - level[x] : level[x];
                level_16[x] = turned_level_16(level_16_of(std::floor(row[x] / divisor_16 + 0.5), level_8), how.invert);
            }
        }
        // The margin above is level 0 from the start.
        if (fitted)
            fitted(place.top + y + 1);
    }
    all_fitted();
}

} // namespace

void fit_depth_map(LumaRows& rows, const DepthFit& how, stereo::DepthLevels& out, const RowsFitted& fitted)
{
    fit_into(rows, how, out, fitted, nullptr);
}

stereo::DepthLevels fit_depth_map(LumaRows& rows, const DepthFit& how)
{
    stereo::DepthLevels out{how.size.width, how.size.height,
                            std::vector<std::uint8_t>(std::size_t(how.size.width) * std::size_t(how.size.height), 0)};
    fit_into(rows, how, out, {}, nullptr);
    return out;
}

stereo::DepthLevels fit_depth_map(LumaRows& rows, const DepthFit& how, std::vector<std::uint16_t>& levels_16)
{
    stereo::DepthLevels out{how.size.width, how.size.height,
                            std::vector<std::uint8_t>(std::size_t(how.size.width) * std::size_t(how.size.height), 0)};
    levels_16.assign(std::size_t(how.size.width) * std::size_t(how.size.height), 0);
    fit_into(rows, how, out, {}, levels_16.data());
    return out;
}

namespace {

// The input with the bytes already taken from it in front, kept for rows
// that go on reading from it.
class TakenInput : public Input {
public:
    TakenInput(std::span<const std::uint8_t> taken, Input& input)
        : taken_(taken.begin(), taken.end()), whole_(taken_, input) {}
    std::size_t read(std::uint8_t* out, std::size_t size) override { return whole_.read(out, size); }
    bool skip(std::uint64_t count) override { return whole_.skip(count); }
    std::optional<std::uint64_t> remaining() const override { return whole_.remaining(); }

private:
    std::vector<std::uint8_t> taken_;
    PrefixedInput whole_;
};

// A format's rows together with the input they read on from.
class OwnedRows : public LumaRows {
public:
    OwnedRows(std::unique_ptr<TakenInput> input, const PictureFormat& format, std::vector<std::string>& notes,
              const WantedSize& wanted)
        : input_(std::move(input)),
          rows_(wanted && format.read_reduced_depth_map != nullptr ? format.read_reduced_depth_map(*input_, notes, wanted)
                                                                   : format.read_depth_map(*input_, notes))
    {
    }
    int width() const override { return rows_->width(); }
    int height() const override { return rows_->height(); }
    void read(std::span<std::uint32_t> row) override { rows_->read(row); }
    void next_row() override { rows_->next_row(); }
    void lumas(std::size_t first, std::span<std::uint32_t> out) override { rows_->lumas(first, out); }
    int bits() const override { return rows_->bits(); }

private:
    std::unique_ptr<TakenInput> input_;
    std::unique_ptr<LumaRows> rows_;
};

} // namespace

std::unique_ptr<LumaRows> open_depth_rows(Input& input, std::vector<std::string>& notes)
{
    return open_depth_rows(input, notes, WantedSize());
}

std::unique_ptr<LumaRows> open_depth_rows(Input& input, std::vector<std::string>& notes, const WantedSize& wanted)
{
    std::array<std::uint8_t, format_signature_size> start{};
    const std::size_t got = input.read(start.data(), start.size());
    const std::span<const std::uint8_t> taken(start.data(), got);
    refuse_unread_format(taken);
    const PictureFormat* format = format_of(taken);
    return std::make_unique<OwnedRows>(std::make_unique<TakenInput>(taken, input), format != nullptr ? *format : bmp_format(),
                                       notes, wanted);
}

stereo::DepthLevels read_depth_map(Input& input, const DepthFit& how, std::vector<std::string>& notes)
{
    const std::unique_ptr<LumaRows> rows = open_depth_rows(input, notes, [&](PictureSize shown) {
        const Placement place = placement(shown.width, shown.height, how);
        return PictureSize{place.width, place.height};
    });
    return fit_depth_map(*rows, how);
}

stereo::DepthLevels read_depth_map(Input& input, const DepthFit& how)
{
    std::vector<std::string> notes;
    return read_depth_map(input, how, notes);
}

stereo::DepthLevels load_depth_map_file(const std::string& file_name, const DepthFit& how)
{
    const rtl::FileDescriptor file = open_picture_file(file_name);
    FileInput input(file.get());
    return read_depth_map(input, how);
}

} // namespace picture

#include "picture/depth_map.h"

#include "picture/bmp_reader.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/picture_file.h"
#include "picture/png.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace picture {
namespace {

// floor(numerator / denominator + 1/2), both positive.
std::int64_t rounded_quotient(std::int64_t numerator, std::int64_t denominator)
{
    return (2 * numerator + denominator) / (2 * denominator);
}

// How one axis of the map becomes one axis of the fitted map: for each
// output pixel the source pixels it takes and their whole-number weights,
// which add up to the same denominator for every output pixel.
struct Axis {
    std::vector<int> first;          // per output pixel: its first source pixel
    std::vector<std::size_t> start;  // per output pixel, and one past the last: where its weights begin
    std::vector<double> weight;
    double denominator = 1;
    bool identity = false;  // the same size: each output pixel is its source pixel

    int size() const { return int(first.size()); }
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
    for (int i = 0; i < to; ++i) {
        const std::int64_t begin = std::int64_t{i} * from;
        const std::int64_t end = begin + from;
        const int first = int(begin / to);
        const int last = int((end - 1) / to);
        axis.first.push_back(first);
        axis.start.push_back(axis.weight.size());
        for (int j = first; j <= last; ++j) {
            const std::int64_t overlap = std::min<std::int64_t>(std::int64_t{j + 1} * to, end)
                - std::max<std::int64_t>(std::int64_t{j} * to, begin);
            axis.weight.push_back(double(overlap));
        }
    }
    axis.start.push_back(axis.weight.size());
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
    for (int i = 0; i < to; ++i) {
        const std::int64_t position = (2 * std::int64_t{i} + 1) * from - to;
        axis.start.push_back(axis.weight.size());
        const std::int64_t left = position <= 0 ? 0 : position / unit;
        const std::int64_t fraction = position <= 0 ? 0 : position % unit;
        if (left >= from - 1 || fraction == 0) {
            axis.first.push_back(int(std::min<std::int64_t>(left, from - 1)));
            axis.weight.push_back(double(unit));
        } else {
            axis.first.push_back(int(left));
            axis.weight.push_back(double(unit - fraction));
            axis.weight.push_back(double(fraction));
        }
    }
    axis.start.push_back(axis.weight.size());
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

// The source rows as the horizontal pass makes them, the last two at hand:
// an output row of either filter needs no row older than the one before
// the newest it asked for.
class ScaledRows {
public:
    ScaledRows(LumaRows& rows, const Axis& across)
        : rows_(rows), across_(across), source_(std::size_t(rows.width())),
          scaled_{std::vector<double>(std::size_t(across.size())), std::vector<double>(std::size_t(across.size()))}
    {
    }

    const std::vector<double>& row(int y)
    {
        while (loaded_ < y) {
            rows_.read(source_);
            ++loaded_;
            scale(scaled_[std::size_t(loaded_ % 2)]);
        }
        return scaled_[std::size_t(y % 2)];
    }

private:
    void scale(std::vector<double>& out) const
    {
        if (across_.identity) {
            std::copy(source_.begin(), source_.end(), out.begin());
            return;
        }
        for (int i = 0; i < across_.size(); ++i) {
            const std::uint32_t* from = source_.data() + across_.first[std::size_t(i)];
            const double* weight = across_.weight.data() + across_.start[std::size_t(i)];
            const std::size_t count = across_.start[std::size_t(i) + 1] - across_.start[std::size_t(i)];
            double sum = 0;
            for (std::size_t k = 0; k < count; ++k)
                sum += weight[k] * from[k];
            out[std::size_t(i)] = sum / across_.denominator;
        }
    }

    LumaRows& rows_;
    const Axis& across_;
    std::vector<std::uint32_t> source_;
    std::array<std::vector<double>, 2> scaled_;
    int loaded_ = -1;
};

} // namespace

void RasterLumaRows::read(std::span<std::uint32_t> row)
{
    const std::uint32_t* pixels = picture_.row(next_++);
    for (std::size_t x = 0; x < row.size(); ++x) {
        const std::uint32_t pixel = pixels[x];
        // An 8-bit sample v is the 16-bit 257 v.
        row[x] = luma((pixel >> 16 & 0xFFu) * 257, (pixel >> 8 & 0xFFu) * 257, (pixel & 0xFFu) * 257);
    }
}

stereo::DepthLevels fit_depth_map(LumaRows& rows, const DepthFit& how)
{
    stereo::DepthLevels out{how.size.width, how.size.height,
                            std::vector<std::uint8_t>(std::size_t(how.size.width) * std::size_t(how.size.height), 0)};
    if (rows.width() <= 0 || rows.height() <= 0)
        return out;
    const Placement place = placement(rows.width(), rows.height(), how);
    const Axis across = axis_for(rows.width(), place.width);
    const Axis down = axis_for(rows.height(), place.height);
    // Levels are 16-bit lumas times luma_scale, and an 8-bit level is 1/257
    // of a 16-bit one. The sums are whole numbers (within double's 53 bits)
    // and the one division is correctly rounded, so an average that comes
    // out whole stays whole, and a half stays a half.
    constexpr double per_level = 257.0 * luma_scale;
    ScaledRows scaled(rows, across);
    std::vector<double> sum(std::size_t(place.width));
    for (int y = 0; y < place.height; ++y) {
        const std::size_t begin = down.start[std::size_t(y)];
        const std::size_t end = down.start[std::size_t(y) + 1];
        const int first = down.first[std::size_t(y)];
        const double* average = nullptr;
        double divisor = per_level;
        if (end - begin == 1) {
            // One source row, whole: the pixel's own row or an edge.
            average = scaled.row(first).data();
        } else {
            const std::vector<double>& row = scaled.row(first);
            for (std::size_t x = 0; x < sum.size(); ++x)
                sum[x] = down.weight[begin] * row[x];
            for (std::size_t k = begin + 1; k < end; ++k) {
                const std::vector<double>& next = scaled.row(first + int(k - begin));
                const double weight = down.weight[k];
                for (std::size_t x = 0; x < sum.size(); ++x)
                    sum[x] += weight * next[x];
            }
            average = sum.data();
            divisor = down.denominator * per_level;
        }
        std::uint8_t* level = out.row(place.top + y) + place.left;
        for (std::size_t x = 0; x < sum.size(); ++x) {
            const int rounded = std::clamp(int(std::floor(average[x] / divisor + 0.5)), 0, 255);
            level[x] = static_cast<std::uint8_t>(how.invert ? 255 - rounded : rounded);
        }
    }
    return out;
}

namespace {

// A picture read whole, and its rows.
class HeldRasterLumaRows : public LumaRows {
public:
    explicit HeldRasterLumaRows(Raster picture) : picture_(std::move(picture)), rows_(picture_) {}
    int width() const override { return picture_.width(); }
    int height() const override { return picture_.height(); }
    void read(std::span<std::uint32_t> row) override { rows_.read(row); }

private:
    Raster picture_;
    RasterLumaRows rows_;
};

// The input with the bytes already taken from it in front.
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

// A PNG's rows that keep reading from the input they were opened on.
class PngDepthRows : public LumaRows {
public:
    explicit PngDepthRows(std::unique_ptr<TakenInput> input) : input_(std::move(input)), rows_(png_luma_rows(*input_)) {}
    int width() const override { return rows_->width(); }
    int height() const override { return rows_->height(); }
    void read(std::span<std::uint32_t> row) override { rows_->read(row); }

private:
    std::unique_ptr<TakenInput> input_;
    std::unique_ptr<LumaRows> rows_;
};

} // namespace

std::unique_ptr<LumaRows> open_depth_rows(Input& input)
{
    std::array<std::uint8_t, format_signature_size> start{};
    const std::size_t got = input.read(start.data(), start.size());
    const std::span<const std::uint8_t> taken(start.data(), got);
    refuse_unread_format(taken);
    auto whole = std::make_unique<TakenInput>(taken, input);
    if (has_png_signature(taken))
        return std::make_unique<PngDepthRows>(std::move(whole));
    Raster picture = read_bmp(*whole);
    if (picture.empty())
        throw EInvalidGraphic();  // an empty file: no map to fit
    return std::make_unique<HeldRasterLumaRows>(std::move(picture));
}

stereo::DepthLevels read_depth_map(Input& input, const DepthFit& how)
{
    const std::unique_ptr<LumaRows> rows = open_depth_rows(input);
    return fit_depth_map(*rows, how);
}

stereo::DepthLevels load_depth_map_file(const std::string& file_name, const DepthFit& how)
{
    const rtl::FileDescriptor file = open_picture_file(file_name);
    FileInput input(file.get());
    return read_depth_map(input, how);
}

} // namespace picture

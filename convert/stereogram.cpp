/*
 * Turns depth into a stereogram by one of three renderers: the classic one, the sized one or the
 * symmetric one. The constructors settle geometry and tile once; make then reads a depth map and
 * draws it, while fit_levels or read_fitted followed by draw split those two steps. Classic
 * drawing reads classic_tile_ and the others read tile_, so whatever changes one tile has to keep
 * the other in step. Drawing is const and shares the tile and the geometry between threads, each
 * band writing rows of its own. Convergence dots go on last, over the finished picture.
 */
#include "convert/stereogram.h"

#include "picture/colors.h"
#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/stereo_view.h"
#include "stereo/convergence_dots.h"
#include "stereo/pattern_scaling.h"
#include "stereo/random_dots.h"
#include "convert/parallel.h"

#include <algorithm>
#include <exception>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace kovrel::convert {
namespace {

// From this size on, a picture is made ready beside the reading of its map.
constexpr std::size_t populated_picture_size = std::size_t{8} << 20;

// A depth map read raw, as the sized conversion takes it: rows from the top.
stereo::DepthLevels raw_levels(stereo::DepthRows& rows)
{
    stereo::DepthLevels levels{stereo::picture_width, stereo::picture_height,
                               std::vector<std::uint8_t>(std::size_t{stereo::picture_width} * stereo::picture_height)};
    rows.open();
    stereo::DepthRow row;
    for (int stored = 0; stored < stereo::picture_height; ++stored) {
        rows.read(row);
        // Stored rows run from the bottom up, so stored row 0 becomes the last row of the levels
        // and the last stored row becomes row 0.
        std::copy(row.begin(), row.end(), levels.row(stereo::picture_height - 1 - stored));
    }
    rows.close();
    return levels;
}

} // namespace

// Both flags may be set, when a pattern is too small one way and too large the other. The parts
// then join as "P is 300 x 50, smaller than the 256 x 256 tile; the rest is background, and larger
// in part; only its top-left block is used ...".
std::string pattern_fit_warning(const std::string& pattern, const PatternFit& fit)
{
    const std::string tile_size = std::to_string(fit.tile_width) + " x " + std::to_string(fit.tile_height) + " tile";
    std::string text = pattern + " is " + std::to_string(fit.pattern_width) + " x " + std::to_string(fit.pattern_height) + ", ";
    if (fit.smaller)
        text += "smaller than the " + tile_size + "; the rest is background";
    if (fit.smaller && fit.larger)
        text += ", ";
    if (fit.larger)
        text += std::string(fit.smaller ? "and larger in part" : "larger than the " + tile_size)
            + "; only its top-left block is used (--scale-pattern scales the whole pattern to the tile)";
    return text;
}

// Runs while the arguments of a delegating constructor are worked out, before any member exists,
// so it can use nothing but its parameters. Without a random dot seed pattern_name must hold a
// value, as it is dereferenced unchecked; with a seed no pattern is opened.
StereogramMaker::ReadPattern StereogramMaker::read_pattern(const PictureSettings& options,
                                                           const std::optional<std::string>& pattern_name)
{
    ReadPattern read;
    if (!options.random_dot_seed)
        read.picture = load_pattern(*pattern_name, read.notes);
    return read;
}

StereogramMaker::StereogramMaker(const PictureSettings& options, const std::optional<std::string>& pattern_name)
    : StereogramMaker(options, read_pattern(options, pattern_name),
                      pattern_name && *pattern_name == standard_stream ? std::string("standard input") : pattern_name.value_or(""))
{
}

// The pattern's pixels live in the parameter `read`, so the pointer passed on is good until this
// constructor ends. The constructor it delegates to builds the tile from them and does not keep
// the pointer.
StereogramMaker::StereogramMaker(const PictureSettings& options, ReadPattern read, const std::string& pattern_shown)
    : StereogramMaker(options, read.picture ? &*read.picture : nullptr, pattern_shown)
{
    // The shown name is turned back into the stream's own name, the reverse of what the public
    // constructor did, before the notes are made.
    pattern_notes_ = read_notes(pattern_shown == "standard input" ? std::string(standard_stream) : pattern_shown,
                                read.notes);
}

// Builds the tile by the first way that applies: random dots, the whole pattern scaled, or the
// pattern placed at the top left over background. Only the last can leave a pattern warning.
// classic_ looks at fit and smooth alone, so options with symmetric set must have fit set too.
StereogramMaker::StereogramMaker(const PictureSettings& options, const picture::Raster* pattern_read,
                                 const std::string& name)
    : options_(options), geometry_(stereo::geometry_for(options.size.value_or(stereo::OutputSize{}), options.smooth)),
      classic_(!options.fit && !options.smooth), pattern_shown_(options.random_dot_seed ? "random dots" : name)
{
    const stereo::Geometry& g = geometry_;
    if (options.symmetric)
        symmetric_ = stereo::symmetric_geometry({g.width, g.height}, options.oversample.value_or(stereo::default_oversample),
                                                options.dpi);
    // The tile follows f: W / 640, or the one --dpi gives.
    const int tile_width = symmetric_ ? symmetric_->tile_width : g.tile_width;
    const int tile_height = symmetric_ ? symmetric_->tile_height : g.tile_height;
    const std::int64_t scale_numerator = symmetric_ ? symmetric_->scale_numerator : g.width;
    const std::int64_t scale_denominator = symmetric_ ? symmetric_->scale_denominator : stereo::picture_width;
    if (options.random_dot_seed) {
        tile_ = stereo::random_dot_tile(tile_width, tile_height, *options.random_dot_seed);
        // Classic drawing reads classic_tile_, so the dots are copied there as well; tile_ keeps
        // the same pixels.
        if (classic_)
            std::copy(tile_.pixels.begin(), tile_.pixels.end(), classic_tile_.begin());
        return;
    }
    // A null pattern is allowed with random dots only, which have returned by now.
    if (pattern_read == nullptr)
        throw std::invalid_argument("a stereogram needs a pattern or random dots");
    const picture::Raster& pattern = *pattern_read;
    const stereo::PatternView view{pattern.data(), pattern.width(), pattern.height(), pattern.width()};
    // An empty pattern has nothing to scale: the tile is all background,
    // as it is without --scale-pattern.
    if (options.scale_pattern && pattern.width() > 0 && pattern.height() > 0) {
        tile_ = stereo::scaled_tile(view, tile_width, tile_height);
        if (classic_)
            std::copy(tile_.pixels.begin(), tile_.pixels.end(), classic_tile_.begin());
        return;
    }
    // A pattern smaller than the tile is enlarged by f first; only what is
    // still bare after that is background. One larger than the tile, as it
    // is or once enlarged, gives its top-left block.
    const auto enlarged = [&](int length) { return int(stereo::rounded_quotient(length * scale_numerator, scale_denominator)); };
    // A pattern stays at its own size only when it covers the tile both ways; otherwise both sides
    // are enlarged. For a 256 x 256 tile at a factor of 2, a 300 x 50 pattern is placed as 600 x
    // 100, which sets both smaller and larger below.
    const bool large = pattern.width() >= tile_width && pattern.height() >= tile_height;
    const int placed_width = large ? pattern.width() : enlarged(pattern.width());
    const int placed_height = large ? pattern.height() : enlarged(pattern.height());
    // The fit records the pattern's size as read, so that the warning names the size the user
    // knows, while the two flags compare the placed size.
    const PatternFit fit{pattern.width(), pattern.height(), tile_width, tile_height,
                         placed_width < tile_width || placed_height < tile_height,
                         placed_width > tile_width || placed_height > tile_height};
    if (fit.smaller || fit.larger) {
        pattern_fit_ = fit;
        pattern_warning_ = pattern_fit_warning(name, fit);
    }
    if (classic_)
        classic_tile_ = picture::pattern_tile(pattern, picture::standard_button_face);
    else
        tile_ = stereo::sized_tile(view, tile_width, tile_height, scale_numerator, scale_denominator,
                                   picture::standard_button_face);
    if (classic_)
        tile_ = stereo::tile_picture(classic_tile_);  // for tile()
}

// The copy carries the tile as it now is, with any pixels given to set_tile_pixels, so the pattern
// is not read again. Only the depth's reading changes; symmetric_ is kept as it was.
StereogramMaker StereogramMaker::with_depth(bool invert, bool smooth) const
{
    StereogramMaker maker = *this;
    maker.options_.invert = invert;
    maker.options_.smooth = smooth;
    maker.geometry_ = stereo::geometry_for({geometry_.width, geometry_.height}, smooth);
    maker.classic_ = !options_.fit && !smooth;
    // Without --fit the tile is the classic one's size either way.
    if (maker.classic_ && !classic_)
        std::copy(tile_.pixels.begin(), tile_.pixels.end(), maker.classic_tile_.begin());
    return maker;
}

std::span<const std::uint32_t> StereogramMaker::tile_pixels() const
{
    if (classic_)
        return classic_tile_;
    return tile_.pixels;
}

void StereogramMaker::set_tile_pixels(std::span<const std::uint32_t> pixels)
{
    const std::span<std::uint32_t> tile =
        classic_ ? std::span<std::uint32_t>(classic_tile_) : std::span<std::uint32_t>(tile_.pixels);
    // The count must match exactly, since the copy below writes as many pixels as it is given.
    if (pixels.size() != tile.size())
        throw std::invalid_argument("a tile of " + std::to_string(pixels.size()) + " pixels for one of "
                                    + std::to_string(tile.size()));
    std::copy(pixels.begin(), pixels.end(), tile.begin());
    // tile_ is rebuilt from the new pixels, or with_depth would hand a smooth copy the old ones.
    if (classic_)
        tile_ = stereo::tile_picture(classic_tile_);
}

// Draws the rows from first_row up to but not including end_row. draw_bands calls it from several
// threads at once on the same picture, which works because their ranges do not overlap.
void StereogramMaker::draw_rows(const stereo::Raster& picture, const stereo::DepthLevels& depth, int first_row,
                                int end_row) const
{
    if (symmetric_)
        stereo::render_symmetric_rows(picture, *symmetric_, tile_, depth, first_row, end_row);
    else
        stereo::render_stereogram_rows(picture, geometry_, tile_, depth, first_row, end_row);
}

// Gives false when the check stopped the drawing, and the picture then holds only some of its
// rows. The check is asked between bands, so a smaller band answers a cancel sooner.
bool StereogramMaker::draw_bands(const stereo::Raster& picture, const stereo::DepthLevels& depth, int band,
                                 const CancelCheck& cancel) const
{
    const int height = geometry_.height;
    if (row_threads_ <= 1) {
        for (int top = 0; top < height; top += band) {
            if (cancelled(cancel))
                return false;
            draw_rows(picture, depth, top, std::min(top + band, height));
        }
        return true;
    }
    // Rows are independent: the bands go to the threads as each is free,
    // the check asked before each band, one thread at a time.
    const int bands = (height + band - 1) / band;
    std::mutex guard;
    bool stopped = false;
    std::exception_ptr failure;
    run_parallel(std::size_t(bands), row_threads_, [&](std::size_t i) {
        {
            // The lock covers the two flags and the call of the check, and is released before
            // drawing, or the bands would run one after another.
            const std::lock_guard lock(guard);
            if (stopped || failure)
                return;
            if (cancelled(cancel)) {
                stopped = true;
                return;
            }
        }
        const int top = int(i) * band;
        // The first exception is kept and rethrown after run_parallel on the calling thread; bands
        // that start later see it and return at once.
        try {
            draw_rows(picture, depth, top, std::min(top + band, height));
        } catch (...) {
            const std::lock_guard lock(guard);
            if (!failure)
                failure = std::current_exception();
        }
    });
    // A failure goes before a cancel: when both happened, the caller gets the exception.
    if (failure)
        std::rethrow_exception(failure);
    return !stopped;
}

// An empty canvas means fresh memory with unset pixels, which is enough because the bands cover
// every row. A canvas that is passed in must already have the output's size. On one thread the
// band is the whole height, so the picture is drawn in one call.
picture::Raster StereogramMaker::rendered(const stereo::DepthLevels& depth, picture::Raster canvas) const
{
    picture::Raster picture = canvas.empty() ? picture::Raster::unset(geometry_.width, geometry_.height) : std::move(canvas);
    // Bands small enough that every thread has some at any size.
    constexpr int band = 16;
    draw_bands(picture::stereo_raster(picture), depth, row_threads_ <= 1 ? geometry_.height : band);
    return picture;
}

void StereogramMaker::add_dots(picture::Raster& picture) const
{
    if (!options_.dots)
        return;
    // The far plane as it is drawn: its exact separation, or its whole one.
    const double far = symmetric_ ? symmetric_->far_separation() : double(geometry_.separation[0]);
    const int tile_height = symmetric_ ? symmetric_->tile_height : geometry_.tile_height;
    stereo::draw_convergence_dots(picture::stereo_raster(picture),
                                  stereo::convergence_dots(picture.width(), far, tile_height));
}

// Gives the colours a picture may contain, sorted and without repeats, or none when there are more
// than `most`. It works from the tile and not from a drawn picture, so some of the colours may not
// turn up in a given one.
std::optional<std::vector<std::uint32_t>> StereogramMaker::drawn_colours(std::size_t most) const
{
    const std::span<const std::uint32_t> tile = tile_pixels();
    std::vector<std::uint32_t> distinct(tile.begin(), tile.end());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::uint32_t> colours;
    if (blends_colours()) {
        // Each choice of q colours, repeats allowed, as a list of indices
        // that never falls: the mean of those colours, rounded per channel.
        const int q = symmetric_->oversample;
        std::vector<std::size_t> chosen(std::size_t(q), 0);
        for (;;) {
            std::uint32_t mean = 0;
            for (int channel = 0; channel < 4; ++channel) {
                std::uint32_t sum = 0;
                for (const std::size_t i : chosen)
                    sum += distinct[i] >> (8 * channel) & 0xFFu;
                // Adding half the divisor rounds to the nearest, halves up: with q = 4 and a sum
                // of 10, (20 + 4) / 8 gives 3 for a mean of 2.5.
                mean |= (2 * sum + std::uint32_t(q)) / (2 * std::uint32_t(q)) << (8 * channel);
            }
            colours.push_back(mean);
            // The lists grow very fast in number, so this bounds the work. Means are counted
            // before repeats are merged, hence the allowance of four times `most`.
            if (colours.size() > 4 * most)
                return std::nullopt;
            // Steps to the next list: skip back over indices already at the last colour, raise the
            // one before them, and set all after it to the same value. With three colours 0 1 2 2
            // is followed by 0 2 2 2; when every index is at the last colour, k reaches 0 and the
            // lists are done.
            std::size_t k = chosen.size();
            while (k > 0 && chosen[k - 1] + 1 == distinct.size())
                --k;
            if (k == 0)
                break;
            ++chosen[k - 1];
            std::fill(chosen.begin() + std::ptrdiff_t(k), chosen.end(), chosen[k - 1]);
        }
    } else {
        colours = distinct;
    }
    // The dots' two colours are added before sorting, so that they count towards `most` and merge
    // with equal colours of the tile.
    if (options_.dots)
        colours.insert(colours.end(), {stereo::dot_black, stereo::dot_white});
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    if (colours.size() > most)
        return std::nullopt;
    return colours;
}

// With fit the map is read as a picture and fitted, inversion included. Otherwise
// convert_depth_map supplies raw rows, which go to the classic conversion as they are, or are
// gathered into levels for the smooth one.
Stereogram StereogramMaker::make(const std::string& depth_map) const
{
    if (options_.fit) {
        const picture::DepthFit how{stereo::OutputSize{geometry_.width, geometry_.height},
                                    options_.stretch ? picture::Fit::stretch : picture::Fit::keep_aspect, options_.invert};
        // Opened as a depth map read raw is, with the same errors.
        const OpenDepthMap map = open_depth_map(depth_map);
        picture::FileInput input(map.fd);
        // A poster's picture is made present on a thread of its own while
        // the map is read and fitted, so that drawing it meets no fresh page;
        // where no thread may start, it is drawn into fresh memory instead.
        const std::size_t picture_size = std::size_t(geometry_.width) * std::size_t(geometry_.height) * 4;
        std::future<picture::Raster> canvas;
        // The threshold is 8 MiB at four bytes a pixel: 1920 x 1080 stays just under it, 2560 x
        // 1440 is over.
        if (picture_size >= populated_picture_size) {
            try {
                // launch::async asks for a real thread; the default policy might put the work off
                // until get. If reading the map throws, the future's destructor waits for the
                // thread, so the task does not outlive its use of `this`.
                canvas = std::async(std::launch::async, [this] {
                    return picture::Raster::populated(geometry_.width, geometry_.height);
                });
            } catch (const std::system_error&) {
            }
        }
        std::vector<std::string> notes;
        const stereo::DepthLevels depth = picture::read_depth_map(input, how, notes);
        // get waits for the canvas if the map was ready first. With no thread started the future
        // is not valid, and the empty raster makes rendered take its own memory.
        Stereogram result{rendered(depth, canvas.valid() ? canvas.get() : picture::Raster{}), std::nullopt,
                          read_notes(depth_map, notes)};
        add_dots(result.picture);
        return result;
    }
    Stereogram result = convert_depth_map(depth_map, [&](stereo::DepthRows& stored) {
        // The wrapper is built in either case and must live as long as `rows`, which may refer to
        // it.
        stereo::InvertedDepthRows inverted(stored);
        stereo::DepthRows& rows = options_.invert ? static_cast<stereo::DepthRows&>(inverted) : stored;
        if (!classic_)
            return rendered(raw_levels(rows));
        return converted(classic_tile_, rows);
    });
    add_dots(result.picture);
    return result;
}

// Fits rows the caller already has open, and `shown` serves only to name them in the error.
// Without fit the size must be exactly the classic one.
stereo::DepthLevels StereogramMaker::fit_levels(picture::LumaRows& rows, const std::string& shown) const
{
    if (options_.fit) {
        const picture::DepthFit how{stereo::OutputSize{geometry_.width, geometry_.height},
                                    options_.stretch ? picture::Fit::stretch : picture::Fit::keep_aspect, options_.invert};
        return picture::fit_depth_map(rows, how);
    }
    if (rows.width() != stereo::picture_width || rows.height() != stereo::picture_height)
        throw picture::EUnsuitableDepthMap(shown + " depth map is " + std::to_string(rows.width()) + " x "
                                           + std::to_string(rows.height()) + "; a depth map must be "
                                           + std::to_string(stereo::picture_width) + " x "
                                           + std::to_string(stereo::picture_height)
                                           + " (--fit reads it as a picture of any size)");
    // Read as --fit reads it at its own size; --invert turns the samples
    // over as it does a raw map's.
    stereo::DepthLevels levels =
        picture::fit_depth_map(rows, {stereo::OutputSize{stereo::picture_width, stereo::picture_height}});
    if (options_.invert) {
        for (std::uint8_t& sample : levels.samples)
            sample = std::uint8_t(255 - sample);
    }
    return levels;
}

// Fits the map as make does with fit, but returns the levels undrawn and hands the reader's notes
// to the caller.
stereo::DepthLevels StereogramMaker::read_fitted(const std::string& depth_map, std::vector<std::string>& notes) const
{
    const picture::DepthFit how{stereo::OutputSize{geometry_.width, geometry_.height},
                                options_.stretch ? picture::Fit::stretch : picture::Fit::keep_aspect, options_.invert};
    const OpenDepthMap map = open_depth_map(depth_map);
    picture::FileInput input(map.fd);
    return picture::read_depth_map(input, how, notes);
}

// Draws levels already fitted to this maker's size. Anchors count only for a symmetric maker, and
// any other ignores them. The classic path reads picture_width x picture_height samples, so the
// levels must have at least that size.
picture::Raster StereogramMaker::draw(const stereo::DepthLevels& depth, const std::vector<int>* anchors) const
{
    picture::Raster picture;
    if (anchors != nullptr && symmetric_) {
        picture = picture::Raster::unset(geometry_.width, geometry_.height);
        stereo::render_steady_rows(picture::stereo_raster(picture), *symmetric_, tile_, depth, *anchors, 0,
                                   geometry_.height);
    } else if (classic_) {
        // The window's own conversion of the samples, stored bottom row first.
        std::vector<stereo::DepthRow> stored(std::size_t{stereo::picture_height});
        // The reverse of raw_levels: the top row of the levels goes last, as the classic
        // conversion expects its rows from the bottom.
        for (int y = 0; y < stereo::picture_height; ++y)
            std::copy_n(depth.row(y), stereo::picture_width, stored[std::size_t(stereo::picture_height - 1 - y)].begin());
        stereo::MemoryDepthRows rows(stored);
        picture = converted(classic_tile_, rows);
    } else {
        picture = rendered(depth);
    }
    add_dots(picture);
    return picture;
}

} // namespace kovrel::convert

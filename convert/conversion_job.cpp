#include "convert/conversion_job.h"

#include "convert/depth_header.h"
#include "convert/standard_output.h"
#include "picture/bmp_writer.h"
#include "picture/depth_map.h"
#include "picture/errors.h"
#include "picture/formats.h"
#include "picture/headless_target.h"
#include "picture/input.h"
#include "picture/picture_file.h"
#include "picture/png.h"
#include "picture/png_writer.h"
#include "rtl/file_descriptor.h"
#include "rtl/file_io.h"
#include "rtl/in_out_error.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kovrel::convert {
namespace {

// Reads up to size bytes from the descriptor's position; fewer only at its
// end. A failing read gives the code the file routines give.
std::size_t read_up_to(int fd, std::uint8_t* out, std::size_t size)
{
    const rtl::ReadResult result = rtl::read_fully(fd, out, size);
    if (result.error != 0)
        throw rtl::EInOutError(rtl::in_out_code(result.error));
    return result.count;
}

// The stored rows that follow the header in a stream, read as they come; a
// stream that ends early fails as a short file does.
class StreamDepthRows : public stereo::DepthRows {
public:
    explicit StreamDepthRows(picture::Input& input) : input_(input) {}
    void read(stereo::DepthRow& row) override
    {
        ++rows_started_;
        if (input_.read(row.data(), row.size()) < row.size())
            throw rtl::EInOutError(rtl::io_read_beyond_eof);
    }
    // The stored row that was being read, from 1.
    int rows_started() const { return rows_started_; }

private:
    picture::Input& input_;
    int rows_started_ = 0;
};

// A depth map's stored rows held whole, the bottom row first.
using HeldRows = std::unique_ptr<stereo::DepthRow[]>;
constexpr std::size_t held_rows_size = sizeof(stereo::DepthRow) * stereo::picture_height;
static_assert(held_rows_size == stereo::depth_row_size * stereo::picture_height, "rows are held back to back");

// The held rows' bytes, as one file stores them.
std::span<std::uint8_t> bytes_of(const HeldRows& rows)
{
    return {reinterpret_cast<std::uint8_t*>(rows.get()), held_rows_size};
}

HeldRows unset_rows()
{
    return std::make_unique_for_overwrite<stereo::DepthRow[]>(stereo::picture_height);
}

// The rows of a file read raw from byte 1078 whatever its header says, as the
// window reads a depth map, a block of rows a read: the rows the file holds
// are given, and the first it does not hold fails as reading it would have,
// with the code the window's file routines give, or "Read beyond end of
// file" where the file ends. A block is a few hundred rows' reads in one,
// yet small enough that a fresh process touches few new pages for it.
class RawDepthRows : public stereo::DepthRows {
public:
    static constexpr int block_rows = 60;  // the 480 rows in 8 reads

    explicit RawDepthRows(int fd) : fd_(fd) {}
    void open() override
    {
        if (::lseek(fd_, stereo::depth_header_size, SEEK_SET) < 0)
            throw rtl::EInOutError(rtl::in_out_code(errno));
        block_ = std::make_unique_for_overwrite<stereo::DepthRow[]>(block_rows);
    }
    void read(stereo::DepthRow& row) override { row = next(row); }
    const stereo::DepthRow& next(stereo::DepthRow&) override
    {
        if (next_in_block_ == rows_in_block_)
            read_block();
        ++rows_started_;
        return block_[next_in_block_++];
    }
    // The stored row that was being read, from 1.
    int rows_started() const { return rows_started_; }

private:
    // The next block, as far as the file holds whole rows of it; throws when
    // it holds none.
    void read_block()
    {
        if (!ended_) {
            const int wanted = std::min(block_rows, stereo::picture_height - rows_started_);
            const std::size_t size = sizeof(stereo::DepthRow) * static_cast<std::size_t>(wanted);
            const rtl::ReadResult result = rtl::read_fully(fd_, block_.get(), size);
            rows_in_block_ = static_cast<int>(result.count / sizeof(stereo::DepthRow));
            next_in_block_ = 0;
            error_ = result.error;
            ended_ = result.count < size;
        }
        if (next_in_block_ == rows_in_block_) {
            ++rows_started_;
            throw rtl::EInOutError(error_ != 0 ? rtl::in_out_code(error_) : rtl::io_read_beyond_eof);
        }
    }

    int fd_;
    std::unique_ptr<stereo::DepthRow[]> block_;
    int rows_in_block_ = 0;
    int next_in_block_ = 0;
    bool ended_ = false;  // the file ended, or failed, in the last block read
    int error_ = 0;       // of the read that failed, if one did
    int rows_started_ = 0;
};

// A decoded depth map's samples, rows from the top, given in the order a
// file stores them: the bottom row first.
class DecodedDepthRows : public stereo::DepthRows {
public:
    explicit DecodedDepthRows(HeldRows top_down) : rows_(std::move(top_down)) {}
    void read(stereo::DepthRow& row) override { row = next(row); }
    const stereo::DepthRow& next(stereo::DepthRow&) override { return rows_[stereo::picture_height - 1 - next_++]; }

private:
    HeldRows rows_;
    int next_ = 0;
};

// Where a depth map's bytes come from, known from the descriptor and its
// first bytes.
enum class DepthSource {
    raw_bmp,  // a file of any kind but a picture read, read raw as the window reads it
    png,
    picture,  // of another format that is read: decoded as --fit decodes it
    stream,   // a pipe or a device, its rows read as they come
};

// A depth map of another size or kind than the conversion reads raw: its
// text, and where to turn.
[[noreturn]] void point_to_fit(const picture::EUnsuitableDepthMap& error)
{
    throw picture::EUnsuitableDepthMap(std::string(error.what()) + " (--fit reads it as a picture of any size)");
}

// A 640 x 480 depth map of a format that is read, decoded whole, its levels
// what --fit makes of it at the same size.
HeldRows picture_levels(const picture::PictureFormat& format, picture::Input& input, std::vector<std::string>& notes)
{
    const std::unique_ptr<picture::LumaRows> rows = format.read_depth_map(input, notes);
    if (rows->width() != stereo::picture_width || rows->height() != stereo::picture_height)
        point_to_fit(picture::EUnsuitableDepthMap(std::string(format.name) + " depth map is " + std::to_string(rows->width())
                                                  + " x " + std::to_string(rows->height()) + "; a depth map must be "
                                                  + std::to_string(stereo::picture_width) + " x "
                                                  + std::to_string(stereo::picture_height)));
    const picture::DepthFit same_size{stereo::OutputSize{stereo::picture_width, stereo::picture_height}};
    const stereo::DepthLevels levels = picture::fit_depth_map(*rows, same_size);
    HeldRows held = unset_rows();
    std::copy(levels.samples.begin(), levels.samples.end(), bytes_of(held).begin());
    return held;
}

// An error with the text the window would show, and the reason besides.
[[noreturn]] void fail(const std::exception& error, std::string reason)
{
    throw picture::Exception(error.what(), std::move(reason));
}

// Why a depth map read raw ends before its last row: where it ends, and
// what it is when it is a picture of a format that is not read raw.
// `what` is "file" or "stream".
std::string short_depth_map_reason(std::span<const std::uint8_t> start, int rows_started, const std::string& what)
{
    if (const picture::PictureFormat* format = picture::format_of(start); format != nullptr && !format->is_read())
        return std::string(format->name) + " data; " + picture::read_format_names() + " depth maps are read";
    if (start.size() < std::size_t{stereo::depth_header_size})
        return "the " + what + " ends in its header, at byte " + std::to_string(start.size()) + " of "
            + std::to_string(stereo::depth_header_size);
    return "the " + what + " ends in row " + std::to_string(rows_started) + " of " + std::to_string(stereo::picture_height);
}

// The conversion from rows that may end early: then the error says where.
template <typename Rows>
picture::Raster converted_to_the_end(const RawRender& render, Rows& rows, std::span<const std::uint8_t> start,
                                     const std::string& what)
{
    try {
        return render(rows);
    } catch (const rtl::EInOutError& error) {
        if (error.error_code() != rtl::io_read_beyond_eof)
            throw;
        fail(error, short_depth_map_reason(start, rows.rows_started(), what));
    }
}

} // namespace

picture::Raster converted(const stereo::Tile& tile, stereo::DepthRows& rows)
{
    HeadlessTarget target(tile);
    stereo::convert(target, rows);
    return target.take_output();
}

picture::Raster load_pattern(const std::string& name, std::vector<std::string>& notes)
{
    if (name != standard_stream)
        return picture::load_picture_file(name, notes);
    picture::FileInput input(STDIN_FILENO);
    return picture::read_picture(input, notes);
}

picture::Raster load_pattern(const std::string& name)
{
    std::vector<std::string> notes;
    return load_pattern(name, notes);
}

Stereogram convert_depth_map(const std::string& name, const stereo::Tile& tile)
{
    return convert_depth_map(name, [&](stereo::DepthRows& rows) { return converted(tile, rows); });
}

OpenDepthMap open_depth_map(const std::string& name)
{
    OpenDepthMap map;
    map.from_standard_input = name == standard_stream;
    map.fd = STDIN_FILENO;
    if (!map.from_standard_input) {
        map.owned = rtl::open_file(name, O_RDONLY | O_NOCTTY);
        if (!map.owned.is_open())
            throw rtl::EInOutError(rtl::open_error_code(errno, name));
        map.fd = map.owned.get();
    }
    if (::fstat(map.fd, &map.status) != 0) {
        if (map.from_standard_input)
            throw picture::EReadError();  // as any stream that cannot be read
        throw rtl::EInOutError(rtl::in_out_code(errno));
    }
    // A folder opens for reading, but it is no file: refused as the file
    // routines refuse one.
    if (!map.from_standard_input && S_ISDIR(map.status.st_mode))
        fail(rtl::EInOutError(rtl::io_access_denied), "it is a folder");
    return map;
}

Stereogram convert_depth_map(const std::string& name, const RawRender& render)
{
    const OpenDepthMap map = open_depth_map(name);
    const bool from_standard_input = map.from_standard_input;
    const int fd = map.fd;
    const struct stat& status = map.status;

    // The first bytes, read once: the header of a BMP, the signature of a PNG.
    std::array<std::uint8_t, stereo::depth_header_size> header;
    std::size_t got = 0;
    try {
        got = read_up_to(fd, header.data(), header.size());
    } catch (const rtl::EInOutError&) {
        if (from_standard_input)
            throw picture::EReadError();
        throw;
    }
    const std::span<const std::uint8_t> start(header.data(), got);
    // A picture of a format that is read is decoded, a PNG by its own
    // reader; a BMP, a format only recognised and any other bytes are raw.
    const picture::PictureFormat* format = picture::format_of(start);
    DepthSource source = from_standard_input || !S_ISREG(status.st_mode) ? DepthSource::stream : DepthSource::raw_bmp;
    if (format != nullptr && format->is_read() && format != &picture::bmp_format())
        source = picture::has_png_signature(start) ? DepthSource::png : DepthSource::picture;
    Stereogram result;
    switch (source) {
    case DepthSource::png: {
        picture::FileInput rest(fd);
        picture::PrefixedInput whole(start, rest);
        HeldRows levels = unset_rows();
        try {
            picture::read_png_gray(whole, stereo::picture_width, stereo::picture_height, bytes_of(levels));
        } catch (const picture::EUnsuitableDepthMap& error) {
            point_to_fit(error);
        }
        DecodedDepthRows rows(std::move(levels));
        return {render(rows), std::nullopt};
    }
    case DepthSource::picture: {
        picture::FileInput rest(fd);
        picture::PrefixedInput whole(start, rest);
        std::vector<std::string> notes;
        DecodedDepthRows rows(picture_levels(*format, whole, notes));
        result.picture = render(rows);
        result.notes = read_notes(name, notes);
        return result;
    }
    case DepthSource::stream: {
        if (got < header.size())
            fail(rtl::EInOutError(rtl::io_read_beyond_eof), short_depth_map_reason(start, 0, "stream"));
        picture::FileInput rest(fd);
        StreamDepthRows rows(rest);
        result.picture = converted_to_the_end(render, rows, start, "stream");
        break;
    }
    case DepthSource::raw_bmp: {
        RawDepthRows rows(fd);
        result.picture = converted_to_the_end(render, rows, start, "file");
        break;
    }
    }
    result.header_problem = depth_header_problem(start);
    if (result.header_problem)
        result.notes.push_back({.kind = Note::Kind::not_a_classic_map, .file = name, .text = *result.header_problem});
    return result;
}

Format format_for(const std::string& output, std::optional<Format> chosen)
{
    return picture_format(output, chosen);
}

void write_output(const std::string& name, const picture::Raster& picture, Format format)
{
    const auto write = [&](picture::FilePieces pieces) {
        if (name == standard_stream) {
            write_standard_output(pieces);
        } else {
            picture::save_file(name, pieces);
        }
    };
    if (format == Format::png) {
        const std::vector<std::uint8_t> bytes = picture::encode_png(picture);
        const std::span<const std::uint8_t> piece(bytes);
        write(std::span(&piece, 1));
    } else {
        write(picture::BmpPieces(picture).pieces());
    }
}

} // namespace kovrel::convert

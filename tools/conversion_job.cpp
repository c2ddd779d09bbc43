#include "tools/conversion_job.h"

#include "picture/bmp_writer.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/picture_file.h"
#include "picture/png.h"
#include "picture/png_writer.h"
#include "rtl/in_out_error.h"
#include "tools/depth_header.h"
#include "tools/headless_target.h"

#include <array>
#include <cctype>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kovrel::convert {
namespace {

// Closes the descriptor it holds, unless that is standard input.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile()
    {
        if (fd_ > STDIN_FILENO)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The stored rows that follow the header in a stream, read as they come; a
// stream that ends early fails as a short file does.
class StreamDepthRows : public stereo::DepthRows {
public:
    explicit StreamDepthRows(picture::Input& input) : input_(input) {}
    void read(stereo::DepthRow& row) override
    {
        if (input_.read(row.data(), row.size()) < row.size())
            throw rtl::EInOutError(rtl::io_read_beyond_eof);
    }

private:
    picture::Input& input_;
};

// A PNG depth map's samples, rows from the top, given in the order a file
// stores them: the bottom row first.
class PngDepthRows : public stereo::DepthRows {
public:
    explicit PngDepthRows(std::vector<std::uint8_t> levels) : levels_(std::move(levels)) {}
    void read(stereo::DepthRow& row) override
    {
        const int y = stereo::picture_height - 1 - next_++;
        const auto from = levels_.begin() + std::ptrdiff_t(y) * stereo::picture_width;
        std::copy(from, from + stereo::picture_width, row.begin());
    }

private:
    std::vector<std::uint8_t> levels_;
    int next_ = 0;
};

picture::Raster converted(const stereo::Tile& tile, stereo::DepthRows& rows)
{
    HeadlessTarget target(tile);
    stereo::convert(target, rows);
    return target.take_output();
}

bool is_regular(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

picture::Raster load_pattern(const std::string& name)
{
    if (name != standard_stream)
        return picture::load_picture_file(name);
    picture::FileInput input(STDIN_FILENO);
    return picture::read_picture(input);
}

Stereogram convert_depth_map(const std::string& name, const stereo::Tile& tile)
{
    const OpenFile file(name == standard_stream ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    std::array<std::uint8_t, stereo::depth_header_size> header;
    std::size_t got = 0;
    bool looked = false;
    std::optional<picture::FileInput> input;
    if (file.get() >= 0) {
        input.emplace(file.get());
        try {
            got = input->read(header.data(), header.size());
            looked = true;
        } catch (const picture::EReadError&) {
            // A folder, say: the conversion below says what is wrong.
        }
    }
    const std::span<const std::uint8_t> start(header.data(), got);
    if (looked && picture::has_png_signature(start)) {
        picture::PrefixedInput whole(start, *input);
        PngDepthRows rows(picture::read_png_gray(whole, stereo::picture_width, stereo::picture_height));
        return {converted(tile, rows), std::nullopt};
    }

    Stereogram result;
    const bool from_standard_input = name == standard_stream;
    if (from_standard_input && !looked)
        throw picture::EReadError();
    if (looked && (from_standard_input || !is_regular(file.get()))) {
        // A pipe or a device, read once: the rows follow the header read.
        if (got < header.size())
            throw rtl::EInOutError(rtl::io_read_beyond_eof);
        StreamDepthRows rows(*input);
        result.picture = converted(tile, rows);
    } else {
        // A file is converted from its name as the window converts it, so
        // that everything it can meet fails alike.
        HeadlessTarget target(tile);
        stereo::convert(target, name);
        result.picture = target.take_output();
    }
    if (looked)
        result.header_problem = depth_header_problem(start);
    return result;
}

Format format_for(const std::string& output, std::optional<Format> chosen)
{
    if (chosen)
        return *chosen;
    std::string end = output.size() >= 4 ? output.substr(output.size() - 4) : std::string();
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".png" ? Format::png : Format::bmp;
}

void write_output(const std::string& name, const picture::Raster& picture, Format format)
{
    const auto write = [&](picture::FilePieces pieces) {
        if (name == standard_stream)
            picture::write_all(STDOUT_FILENO, pieces);
        else
            picture::save_file(name, pieces);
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

// A PNG depth map's levels through libspng, at the PNG's own precision:
// every colour type and bit depth taken as stored and turned into 16-bit
// luma here, so that nothing is cut to 8 bits on the way.
#include "picture/depth_map.h"

#include "picture/errors.h"
#include "picture/png_decoder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace picture {
namespace {

int channels_of(int colour_type)
{
    switch (colour_type) {
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: return 1;  // gray, palette
    }
}

// Adam7's passes: where each starts and how far apart its pixels lie. The
// first six hold the even rows only, the last every odd row whole.
struct Pass {
    int left, top, across, down;
};
constexpr std::array<Pass, 7> adam7{{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
constexpr int last_pass = 6;

class PngLumaRows : public LumaRows {
public:
    explicit PngLumaRows(Input& input) : decoder_(input), header_(decoder_.header())
    {
        channels_ = channels_of(header_.color_type);
        row_size_ = (std::size_t(header_.width) * std::size_t(channels_) * header_.bit_depth + 7) / 8;
        if (header_.color_type == SPNG_COLOR_TYPE_INDEXED)
            read_palette();

        const std::size_t size = decoder_.decoded_size(SPNG_FMT_RAW);
        if (size != row_size_ * header_.height)
            throw EUnsuitablePicture("PNG image is not valid", "unexpected decoded size");
        image_.resize(row_size_);
        decoder_.decode(nullptr, 0, SPNG_FMT_RAW, SPNG_DECODE_PROGRESSIVE);
        if (interlaced())
            read_even_rows();
    }

    int width() const override { return int(header_.width); }
    int height() const override { return int(header_.height); }
    int bits() const override { return std::max(8, int(header_.bit_depth)); }

    void read(std::span<std::uint32_t> row) override
    {
        next_row();
        lumas(0, row);
    }

    void next_row() override
    {
        if (!interlaced() || next_ % 2 == 1)
            decode_next();
        current_ = next_++;
    }

    void lumas(std::size_t first, std::span<std::uint32_t> out) override
    {
        if (interlaced() && current_ % 2 == 0) {
            const std::uint32_t* held = even_rows_.data() + std::size_t(current_ / 2) * header_.width + first;
            std::copy_n(held, out.size(), out.begin());
            return;
        }
        const std::uint8_t* stored = image_.data();
        // Gray maps of 8 and 16 bits, the usual depth maps, in loops of
        // their own.
        if (header_.color_type == SPNG_COLOR_TYPE_GRAYSCALE && header_.bit_depth == 16) {
            const std::uint8_t* sample = stored + 2 * first;
            for (std::size_t x = 0; x < out.size(); ++x)
                out[x] = luma_scale * (std::uint32_t{sample[2 * x]} << 8 | sample[2 * x + 1]);
        } else if (header_.color_type == SPNG_COLOR_TYPE_GRAYSCALE && header_.bit_depth == 8) {
            for (std::size_t x = 0; x < out.size(); ++x)
                out[x] = gray_luma8(stored[first + x]);
        } else {
            for (std::size_t x = 0; x < out.size(); ++x)
                out[x] = luma_at(stored, first + x);
        }
    }

private:
    bool interlaced() const { return header_.interlace_method != SPNG_INTERLACE_NONE; }

    void decode_next()
    {
        if (ended_)
            throw EUnsuitablePicture("PNG image is not valid", "fewer rows than its header says");
        // Pixels of less than a byte are put in their places bit by bit, over
        // what the row held: it starts clear.
        if (interlaced() && header_.bit_depth < 8)
            std::fill(image_.begin(), image_.end(), std::uint8_t{0});
        ended_ = !decoder_.decode_row(image_.data(), row_size_);
    }

    // The first six passes, which hold the even rows: each row's pixels of
    // a pass turned into levels as they come. The last pass's rows are
    // then decoded as they are asked for.
    void read_even_rows()
    {
        const std::size_t width = header_.width;
        even_rows_.assign((std::size_t(header_.height) + 1) / 2 * width, 0);
        while (!ended_) {
            const std::optional<spng_row_info> info = decoder_.next_row_info();
            if (!info) {
                ended_ = true;
                break;
            }
            if (info->pass >= last_pass)
                break;
            decode_next();
            const Pass& pass = adam7[std::size_t(info->pass)];
            std::uint32_t* row = even_rows_.data() + std::size_t(info->row_num / 2) * width;
            for (std::size_t x = std::size_t(pass.left); x < width; x += std::size_t(pass.across))
                row[x] = luma_at(image_.data(), x);
        }
    }

    void read_palette()
    {
        const spng_plte palette = decoder_.palette();
        for (std::uint32_t i = 0; i < palette.n_entries && i < palette_.size(); ++i) {
            const spng_plte_entry& entry = palette.entries[i];
            palette_[i] = luma8(entry.red, entry.green, entry.blue);
        }
    }

    // Sample k of a stored row, scaled to 16 bits: a depth of d bits takes
    // v to v * 65535 / (2^d - 1), a whole number for every depth PNG has.
    std::uint32_t sample16(const std::uint8_t* stored, std::size_t k) const
    {
        switch (header_.bit_depth) {
        case 16: return std::uint32_t(stored[2 * k]) << 8 | stored[2 * k + 1];
        case 8: return sample16_of(stored[k]);
        default: {
            const int bits = header_.bit_depth;
            const std::size_t bit = k * std::size_t(bits);
            const std::uint32_t value = stored[bit / 8] >> (8 - bits - int(bit % 8)) & ((1u << bits) - 1);
            return value * (65535u / ((1u << bits) - 1));
        }
        }
    }

    std::uint32_t palette_index(const std::uint8_t* stored, std::size_t x) const
    {
        if (header_.bit_depth == 8)
            return stored[x];
        const int bits = header_.bit_depth;
        const std::size_t bit = x * std::size_t(bits);
        return stored[bit / 8] >> (8 - bits - int(bit % 8)) & ((1u << bits) - 1);
    }

    // Pixel x's level in a stored row.
    std::uint32_t luma_at(const std::uint8_t* stored, std::size_t x) const
    {
        const auto c = std::size_t(channels_);
        switch (header_.color_type) {
        case SPNG_COLOR_TYPE_INDEXED: return palette_[palette_index(stored, x)];
        case SPNG_COLOR_TYPE_GRAYSCALE:
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return luma_scale * sample16(stored, c * x);
        default: return luma(sample16(stored, c * x), sample16(stored, c * x + 1), sample16(stored, c * x + 2));
        }
    }

    png_reading::Decoder decoder_;
    spng_ihdr header_{};
    int channels_ = 1;
    std::size_t row_size_ = 0;
    std::vector<std::uint8_t> image_;  // one stored row
    std::vector<std::uint32_t> even_rows_;  // an interlaced picture's even rows, as levels
    std::array<std::uint32_t, 256> palette_{};  // lumas; an index past the palette is black
    int next_ = 0;        // the row next_row moves to
    int current_ = -1;    // the row lumas gives
    bool ended_ = false;  // the last row is decoded
};

} // namespace

std::unique_ptr<LumaRows> png_luma_rows(Input& input)
{
    return std::make_unique<PngLumaRows>(input);
}

} // namespace picture

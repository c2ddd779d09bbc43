// A PNG depth map's levels through libspng, at the PNG's own precision:
// every colour type and bit depth taken as stored and turned into 16-bit
// luma here, so that nothing is cut to 8 bits on the way.
#include "picture/depth_map.h"

#include "picture/errors.h"
#include "picture/png_decoder.h"

#include <array>
#include <memory>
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
            throw EUnsuitablePicture("PNG image is not valid (unexpected decoded size)");
        if (header_.interlace_method != SPNG_INTERLACE_NONE) {
            // Adam7 delivers the rows in seven passes: the picture is
            // deinterlaced whole, as stored, and handed out row by row.
            image_.resize(size);
            decoder_.decode(image_.data(), size, SPNG_FMT_RAW);
        } else {
            image_.resize(row_size_);
            decoder_.decode(nullptr, 0, SPNG_FMT_RAW, SPNG_DECODE_PROGRESSIVE);
        }
    }

    int width() const override { return int(header_.width); }
    int height() const override { return int(header_.height); }

    void read(std::span<std::uint32_t> row) override
    {
        const std::uint8_t* stored = image_.data();
        if (header_.interlace_method != SPNG_INTERLACE_NONE) {
            stored += row_size_ * next_;
        } else {
            decoder_.decode_row(image_.data(), row_size_);
        }
        ++next_;
        levels(stored, row);
    }

private:
    void read_palette()
    {
        const spng_plte palette = decoder_.palette();
        for (std::uint32_t i = 0; i < palette.n_entries && i < palette_.size(); ++i) {
            const spng_plte_entry& entry = palette.entries[i];
            palette_[i] = luma(entry.red * 257u, entry.green * 257u, entry.blue * 257u);
        }
    }

    // Sample k of a stored row, scaled to 16 bits: a depth of d bits takes
    // v to v * 65535 / (2^d - 1), a whole number for every depth PNG has.
    std::uint32_t sample16(const std::uint8_t* stored, std::size_t k) const
    {
        switch (header_.bit_depth) {
        case 16: return std::uint32_t(stored[2 * k]) << 8 | stored[2 * k + 1];
        case 8: return stored[k] * 257u;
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

    void levels(const std::uint8_t* stored, std::span<std::uint32_t> row) const
    {
        const auto c = std::size_t(channels_);
        for (std::size_t x = 0; x < row.size(); ++x) {
            switch (header_.color_type) {
            case SPNG_COLOR_TYPE_INDEXED: row[x] = palette_[palette_index(stored, x)]; break;
            case SPNG_COLOR_TYPE_GRAYSCALE:
            case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: row[x] = luma_scale * sample16(stored, c * x); break;
            default: row[x] = luma(sample16(stored, c * x), sample16(stored, c * x + 1), sample16(stored, c * x + 2)); break;
            }
        }
    }

    png_reading::Decoder decoder_;
    spng_ihdr header_{};
    int channels_ = 1;
    std::size_t row_size_ = 0;
    std::vector<std::uint8_t> image_;  // one stored row, or all of an interlaced picture
    std::array<std::uint32_t, 256> palette_{};  // lumas; an index past the palette is black
    std::size_t next_ = 0;
};

} // namespace

std::unique_ptr<LumaRows> png_luma_rows(Input& input)
{
    return std::make_unique<PngLumaRows>(input);
}

} // namespace picture

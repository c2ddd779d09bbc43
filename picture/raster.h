// A picture in memory: 32-bit pixels 0xFFRRGGBB, rows from the top, each row
// right after the one above it. Stored little-endian, a pixel's bytes are
// blue, green, red and 0xFF, which is also how a 32-bit BMP stores it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace picture {

inline constexpr std::uint32_t white = 0xFFFFFFFFu;

// How a picture's pixels go: from the free store, or a mapping of its own
// (see Raster::populated), and then this is the mapping's size.
struct PixelsDeleter {
    std::size_t mapped = 0;
    void operator()(std::uint32_t* pixels) const noexcept;
};

class Raster {
public:
    Raster() = default;  // empty: no pixels
    Raster(const Raster& other);
    Raster& operator=(const Raster& other);
    Raster(Raster&& other) noexcept;
    Raster& operator=(Raster&& other) noexcept;
    ~Raster() = default;

    // A width x height picture whose pixels the caller sets, every one; an
    // empty one when either side is not positive.
    static Raster unset(int width, int height);
    // The same, its memory mapped in huge pages where the kernel gives them
    // and every page of it made present at once, so that writing the pixels
    // later meets no page fault: for a poster, made on a thread of its own
    // while its depth map is decoded, the first touches of tens of megabytes
    // in small pages cost about as much as drawing them.
    static Raster populated(int width, int height);

    bool empty() const { return width_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t pixel_count() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

    std::uint32_t* data() { return pixels_.get(); }
    const std::uint32_t* data() const { return pixels_.get(); }
    std::uint32_t* row(int y) { return data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const std::uint32_t* row(int y) const
    {
        return data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
    void set_pixel(int x, int y, std::uint32_t colour) { row(y)[x] = colour; }

    void fill(std::uint32_t colour);

    friend bool operator==(const Raster& a, const Raster& b);

private:
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<std::uint32_t[], PixelsDeleter> pixels_;
};

// A width x height picture, every pixel white: what the output view holds
// before the first conversion draws into it.
Raster white_picture(int width, int height);

} // namespace picture

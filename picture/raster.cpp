/*
 * Makes, copies, compares and frees a picture's pixel memory. Pixels come from new[] or from an
 * anonymous mapping, and the size held in the deleter tells which, so one unique_ptr type serves
 * both. Moves zero the source's sides along with taking its pixels, so it then reads as empty.
 */
#include "picture/raster.h"

#include <algorithm>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace picture {

Raster Raster::unset(int width, int height)
{
    Raster picture;
    if (width <= 0 || height <= 0)
        return picture;
    picture.width_ = width;
    picture.height_ = height;
    // Not cleared: the reader and the conversion set every pixel, and the
    // pages of a large picture are then touched only once.
    picture.pixels_.reset(new std::uint32_t[picture.pixel_count()]);
    return picture;
}

Raster Raster::populated(int width, int height)
{
    Raster picture;
    if (width <= 0 || height <= 0)
        return picture;
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000 pixels, more than a 32-bit int
    // holds.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t);
    void* pixels = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pixels == MAP_FAILED)
        throw std::bad_alloc();
    picture.width_ = width;
    picture.height_ = height;
    // The size must travel with the pointer: left at 0, it would send the mapping to delete[].
    picture.pixels_ = {static_cast<std::uint32_t*>(pixels), PixelsDeleter{size}};
    return picture;
}

void PixelsDeleter::operator()(std::uint32_t* pixels) const noexcept
{
    if (mapped != 0)
        ::munmap(pixels, mapped);
    else
        delete[] pixels;
}

// The copy's pixels come from new[] even when the other's are mapped.
Raster::Raster(const Raster& other) : Raster(unset(other.width_, other.height_))
{
    std::copy_n(other.data(), other.pixel_count(), data());
}

Raster& Raster::operator=(const Raster& other)
{
    // Copied whole before the move, so a failed allocation leaves this picture unchanged.
    if (this != &other)
        *this = Raster(other);
    return *this;
}

Raster::Raster(Raster&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_))
{
}

Raster& Raster::operator=(Raster&& other) noexcept
{
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    return *this;
}

void Raster::fill(std::uint32_t colour)
{
    std::fill_n(data(), pixel_count(), colour);
}

bool operator==(const Raster& a, const Raster& b)
{
    // Sides go first: 2 x 3 and 3 x 2 both hold six pixels yet differ.
    return a.width_ == b.width_ && a.height_ == b.height_ && std::equal(a.data(), a.data() + a.pixel_count(), b.data());
}

Raster white_picture(int width, int height)
{
    Raster picture = Raster::unset(width, height);
    picture.fill(white);
    return picture;
}

} // namespace picture

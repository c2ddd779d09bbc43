#include "picture/raster.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

namespace {

// The size of a transparent huge page on the machines this runs on.
constexpr std::size_t huge_page_size = std::size_t{2} << 20;
constexpr std::size_t small_page_size = 4096;

// A fresh mapping of `size` bytes starting on a huge page's boundary, so
// that the kernel can back all of it with huge pages; nothing when no
// mapping is had.
void* mapping_on_huge_boundary(std::size_t size)
{
    const std::size_t padded = size + huge_page_size;
    void* const mapped = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + huge_page_size - 1) & ~(std::uintptr_t{huge_page_size} - 1);
    const std::size_t head = aligned - start;
    const std::size_t tail = padded - head - size;
    if (head != 0)
        ::munmap(mapped, head);
    if (tail != 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

Raster Raster::populated(int width, int height)
{
    Raster picture;
    if (width <= 0 || height <= 0)
        return picture;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t);
    const std::size_t size = (bytes + small_page_size - 1) / small_page_size * small_page_size;
    void* const pixels = mapping_on_huge_boundary(size);
    if (pixels == nullptr)
        throw std::bad_alloc();
    picture.width_ = width;
    picture.height_ = height;
    picture.pixels_ = {static_cast<std::uint32_t*>(pixels), PixelsDeleter{size}};
    // In huge pages where the kernel has them: a five-hundredth of the faults
    // and of the page tables. Without them (no THP, or none free) it is the
    // same memory in small pages.
    ::madvise(pixels, size, MADV_HUGEPAGE);
    // Every page present now; a kernel that cannot populate in one call
    // (before 5.14) is made to by a write in each page.
    if (::madvise(pixels, size, MADV_POPULATE_WRITE) != 0) {
        if (errno == ENOMEM)
            throw std::bad_alloc();
        auto* const bytes_of = static_cast<volatile std::uint8_t*>(pixels);
        for (std::size_t at = 0; at < size; at += small_page_size)
            bytes_of[at] = 0;
    }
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

// The safe save when memory runs out at any point of it: this program's
// allocations fail one after another, the first, then the second, ..., until
// the save gets through. Each failed save must leave the old file as it was
// and no temporary file beside it.
#include "temp_folder.h"

#include "picture/picture_file.h"
#include "picture/raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Allocations of this thread still to succeed before one fails; -1 for none
// failing.
thread_local long allocations_before_failure = -1;

} // namespace

void* operator new(std::size_t size)
{
    if (allocations_before_failure == 0) {
        allocations_before_failure = -1;
        throw std::bad_alloc();
    }
    if (allocations_before_failure > 0)
        --allocations_before_failure;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using testing_support::Bytes;
using testing_support::TempFolder;

picture::Raster small_picture()
{
    auto image = picture::Raster::unset(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.set_pixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 30 << 8 | y * 50));
    return image;
}

TEST(SaveOutOfMemory, EveryFailedAllocationLeavesTheOldFileAndNoTemporaryFile)
{
    const picture::Raster image = small_picture();
    const struct {
        const char* what;
        void (*save)(const std::string&, const picture::Raster&);
        bool old_file;
    } cases[] = {
        {"a BMP replacing a file", picture::save_bmp_file, true},
        {"a new BMP", picture::save_bmp_file, false},
        {"a PNG replacing a file", picture::save_png_file, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const Bytes old{'o', 'l', 'd'};
        const std::string path = c.old_file ? folder.write("kept.bmp", old) : folder.file("kept.bmp");
        long failures = 0;
        for (long allowed = 0; allowed < 10'000; ++allowed) {
            allocations_before_failure = allowed;
            bool saved = false;
            try {
                c.save(path, image);
                saved = true;
            } catch (const std::bad_alloc&) {
                ++failures;
            }
            allocations_before_failure = -1;
            if (saved)
                break;
            if (c.old_file) {
                EXPECT_EQ(testing_support::read_bytes(path), old) << "after " << allowed << " allocations";
                EXPECT_EQ(folder.entries(), std::vector<std::string>{"kept.bmp"}) << "after " << allowed << " allocations";
            } else {
                EXPECT_TRUE(folder.entries().empty()) << "after " << allowed << " allocations";
            }
        }
        EXPECT_GT(failures, 2);  // the save does allocate, more than once
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"kept.bmp"});
        EXPECT_EQ(picture::load_picture_file(path), image);
    }
}

} // namespace

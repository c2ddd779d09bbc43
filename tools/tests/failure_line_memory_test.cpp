// A batch's failure told when memory has run out: every allocation of the
// program fails while the line is written, and the line is whole all the
// same.
#include "temp_folder.h"

#include "picture/errors.h"
#include "tools/batch.h"
#include "tools/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Whether this thread's allocations fail.
thread_local bool allocations_fail = false;

} // namespace

void* operator new(std::size_t size)
{
    if (allocations_fail)
        throw std::bad_alloc();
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

std::string written(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += char(c);
    return text;
}

TEST(FailureLine, ADepthMapThatFailedIsNamedWhenNoMemoryIsLeft)
{
    const std::string depth_map = "maps/hloubka 0001.bmp";
    const picture::EInvalidGraphic invalid("7 bits per pixel");
    const std::runtime_error plain("File not found");
    const std::bad_alloc out_of_memory;
    for (const auto mode : {kovrel::convert::Progress::Mode::plain, kovrel::convert::Progress::Mode::live}) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        {
            kovrel::convert::Progress progress(file, mode, 3, [] { return 1.0; });
            progress.picture_done(false);  // a progress line shown, in live mode
            allocations_fail = true;
            kovrel::convert::report_failure(progress, depth_map, invalid);
            kovrel::convert::report_failure(progress, depth_map, plain);
            kovrel::convert::report_failure(progress, depth_map, out_of_memory);
            progress.picture_done(true);
            allocations_fail = false;
        }
        const std::string text = written(file);
        std::fclose(file);
        for (const std::string line : {"Bitmap image is not valid (7 bits per pixel).", "File not found.", "Out of memory."})
            EXPECT_NE(text.find("kovrel-convert: " + depth_map + ": " + line + "\n"), std::string::npos) << text;
    }
}

} // namespace

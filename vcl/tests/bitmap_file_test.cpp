// TBitmap's files: opening, reading, saving safely, and what other readers
// make of the files it writes.
#include "bmp_bytes.h"
#include "picture_files.h"

#include "vcl/exceptions.h"
#include "vcl/graphics.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vcl::testing {
namespace {

// Gives the message of the library exception the action throws, or a fixed text when it throws
// none, so tests can compare either as a string. Exceptions of other types pass through and fail
// the test.
std::string error_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.what();
    }
    return "(no error)";
}

// A picture whose every pixel differs, so a swapped row, column or channel shows.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * 7 + y * 13) % 256));
    }
    return image;
}

TBitmap bitmap_of(const QImage& image)
{
    TBitmap bitmap;
    bitmap.image() = image;
    return bitmap;
}

// The smallest useful picture file, one pixel at 24 bits: tests use it as the old content that a
// load or save has to replace or keep.
Bytes small_bmp(std::uint32_t colour)
{
    BmpFields f;
    f.pixels = stored_rows({{colour}}, 24);
    return bmp_bytes(f);
}

// Reads four bytes, lowest first, as BMP headers store numbers: 36 00 00 00 in hex gives 54. The
// top byte is widened before its shift, since as an int a value of 0x80 or more would reach the
// sign bit.
std::uint32_t u32_at(const Bytes& bytes, std::size_t at)
{
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | std::uint32_t{bytes.at(at + 3)} << 24;
}

std::uint32_t u16_at(const Bytes& bytes, std::size_t at)
{
    return bytes.at(at) | bytes.at(at + 1) << 8;
}

class BitmapFileTest : public PictureFilesTest {};

TEST_F(BitmapFileTest, MissingFileIsNamedAsGiven)
{
    TBitmap bitmap;
    // One name lies in a folder that does not exist, the other in the test's own folder; the
    // message must repeat either just as it was passed.
    for (const std::string& name : {std::string("no-such-folder/vzor.bmp"), path("missing.bmp")})
        EXPECT_EQ(error_of([&] { bitmap.LoadFromFile(name); }), "Cannot open file " + name);
    EXPECT_TRUE(folder_entries().empty());
}

TEST_F(BitmapFileTest, FolderCannotBeOpenedAsAPicture)
{
    TBitmap bitmap;
    // Linux lets a folder be opened for reading and fails only at the read, so the expected text
    // tells this case from a stream read error.
    EXPECT_EQ(error_of([&] { bitmap.LoadFromFile(dir_.path().toStdString()); }),
              "Cannot open file " + dir_.path().toStdString());
}

TEST_F(BitmapFileTest, FailedReadIsAStreamReadError)
{
    // Opening the process's own memory works; reading its first page, which
    // is never mapped, fails.
    TBitmap bitmap;
    EXPECT_EQ(error_of([&] { bitmap.LoadFromFile("/proc/self/mem"); }), "Stream read error");
    EXPECT_TRUE(bitmap.Empty());
}

TEST_F(BitmapFileTest, ZeroLengthFileEmptiesThePicture)
{
    TBitmap bitmap;
    bitmap.LoadFromFile(write_file("one.bmp", small_bmp(0x123456)));
    // Makes sure there is a picture to lose; otherwise the check after the empty file would prove
    // nothing.
    ASSERT_FALSE(bitmap.Empty());
    bitmap.LoadFromFile(write_file("empty.bmp", {}));
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Width(), 0);
}

TEST_F(BitmapFileTest, SetSizeMakesAWhitePicture)
{
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    // The top byte is FF as well, since Format_RGB32 keeps its unused byte at that value.
    EXPECT_EQ(pixel_rows(bitmap.image()), (PixelRows(2, std::vector<std::uint32_t>(3, 0xFFFFFFFF))));
    EXPECT_EQ(bitmap.image().format(), QImage::Format_RGB32);
    // One zero side is enough to make the bitmap empty, whatever the other is.
    bitmap.SetSize(0, 5);
    EXPECT_TRUE(bitmap.Empty());
}

TEST_F(BitmapFileTest, SaveRoundTripsPixelForPixel)
{
    const QImage picture = gradient(7, 5);
    const std::string file_path = path("out.bmp");
    bitmap_of(picture).SaveToFile(file_path);

    TBitmap loaded;
    loaded.LoadFromFile(file_path);
    EXPECT_EQ(pixel_rows(loaded.image()), pixel_rows(picture));

    // Reading back through TBitmap alone would miss a mistake that loading and saving share, such
    // as both swapping red and blue, so Qt's own reader has to agree too.
    QImageReader reader(QString::fromStdString(file_path), "bmp");
    const QImage by_qt = reader.read();
    ASSERT_FALSE(by_qt.isNull()) << reader.errorString().toStdString();
    // The reader may choose another pixel format, so its image is brought to the one the original
    // has before comparing.
    EXPECT_EQ(pixel_rows(by_qt.convertToFormat(QImage::Format_RGB32)), pixel_rows(picture));
}

TEST_F(BitmapFileTest, SavedFileIsAPlainThirtyTwoBitBitmap)
{
    const std::string file_path = path("out.bmp");
    // The six pixels use the byte values 01 to 12 in hex once each, so any byte in the file tells
    // which pixel and channel it came from.
    bitmap_of(picture_of({{0x010203, 0x040506, 0x070809}, {0x0A0B0C, 0x0D0E0F, 0x101112}})).SaveToFile(file_path);
    const Bytes bytes = read_file(file_path);
    // 14 bytes of file header and 40 of info header make 54; the pixels add 24, as rows of
    // four-byte pixels need no padding.
    ASSERT_EQ(bytes.size(), 54u + 3 * 2 * 4);

    EXPECT_EQ(u16_at(bytes, 0), 0x4D42u);           // "BM"
    EXPECT_EQ(u32_at(bytes, 2), bytes.size());      // file size
    EXPECT_EQ(u32_at(bytes, 10), 54u);              // pixel offset
    EXPECT_EQ(u32_at(bytes, 14), 40u);              // info header
    EXPECT_EQ(u32_at(bytes, 18), 3u);               // width
    EXPECT_EQ(u32_at(bytes, 22), 2u);               // height, positive: bottom row first
    EXPECT_EQ(u16_at(bytes, 26), 1u);               // planes
    EXPECT_EQ(u16_at(bytes, 28), 32u);              // bits per pixel
    EXPECT_EQ(u32_at(bytes, 30), 0u);               // no compression
    EXPECT_EQ(u32_at(bytes, 34), 24u);              // image size
    // The header counts pixels per metre: 72 / 0.0254 is 2834.6, rounded to 2835.
    EXPECT_EQ(u32_at(bytes, 38), 2835u);            // 72 dots per inch
    EXPECT_EQ(u32_at(bytes, 42), 2835u);
    EXPECT_EQ(u32_at(bytes, 46), 0u);               // no palette
    // The bottom row's first pixel: blue, green, red, and an opaque fourth byte.
    EXPECT_EQ((Bytes{bytes.begin() + 54, bytes.begin() + 58}), (Bytes{0x0C, 0x0B, 0x0A, 0xFF}));
    // The file ends with the top row's last pixel, 0x070809, again with blue first.
    EXPECT_EQ((Bytes{bytes.end() - 4, bytes.end()}), (Bytes{0x09, 0x08, 0x07, 0xFF}));
}

TEST_F(BitmapFileTest, ImageMagickReadsTheSavedFile)
{
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    const QImage picture = gradient(9, 4);
    const std::string bmp = path("out.bmp");
    const std::string png = path("out.png");
    bitmap_of(picture).SaveToFile(bmp);
    // convert picks the output format from the extension. PNG is lossless, so a differing pixel
    // can only come from how the BMP was written or read.
    ASSERT_EQ(std::system(("convert '" + bmp + "' '" + png + "'").c_str()), 0);
    const QImage converted(QString::fromStdString(png));
    ASSERT_FALSE(converted.isNull());
    EXPECT_EQ(pixel_rows(converted.convertToFormat(QImage::Format_RGB32)), pixel_rows(picture));
}

TEST_F(BitmapFileTest, SaveReplacesAnExistingFile)
{
    const std::string file_path = write_file("out.bmp", small_bmp(0x123456));
    bitmap_of(gradient(4, 3)).SaveToFile(file_path);
    TBitmap loaded;
    loaded.LoadFromFile(file_path);
    EXPECT_EQ(pixel_rows(loaded.image()), pixel_rows(gradient(4, 3)));
    // The new picture must be the only entry, with no temporary file beside it.
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"out.bmp"});
}

TEST_F(BitmapFileTest, EmptyBitmapSavesAsAZeroLengthFile)
{
    // The file starts with content, so finding it empty afterwards shows that the save really
    // replaced it.
    const std::string file_path = write_file("out.bmp", small_bmp(0x123456));
    TBitmap().SaveToFile(file_path);
    EXPECT_TRUE(read_file(file_path).empty());
    // Starts with a picture, so that Empty below is the work of the load.
    TBitmap loaded = bitmap_of(gradient(2, 2));
    loaded.LoadFromFile(file_path);
    EXPECT_TRUE(loaded.Empty());
}

TEST_F(BitmapFileTest, SaveIntoAMissingFolderCreatesNothing)
{
    const std::string file_path = path("missing/out.bmp");
    EXPECT_EQ(error_of([&] { bitmap_of(gradient(2, 2)).SaveToFile(file_path); }), "Cannot create file " + file_path);
    // The missing folder must not have been made on the way either.
    EXPECT_TRUE(folder_entries().empty());
}

// Runs a save in a child process whose files may not grow past limit bytes,
// and gives the error message it ended with.
std::string save_with_file_size_limit(const TBitmap& bitmap, const std::string& file_path, rlim_t limit)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return "(no pipe)";
    // The limit is set in a child because it holds for a whole process, and a lowered hard limit
    // cannot be raised again without privilege. The child has its own copy of the bitmap, and only
    // the message has to travel back.
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        const rlimit file_size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &file_size);
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing the process
        const std::string message = error_of([&] { bitmap.SaveToFile(file_path); });
        // The file size limit does not apply to a pipe, so the message gets through even when it
        // is longer than the limit.
        const auto written = write(pipe_ends[1], message.data(), message.size());
        // _exit ends the child at once, without running exit handlers or flushing output buffers
        // copied from the test process. The exit status says whether the whole message was sent.
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    // While the parent held this end open, the read loop below would never see the end of the
    // pipe.
    close(pipe_ends[1]);
    std::string message;
    char buffer[256];
    // Reads until the child's end closes, and only then waits for it, so the child cannot hang on
    // a full pipe that nobody empties.
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Catches a child that was killed or could not send its whole message, which the text alone
    // might not show.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return message;
}

TEST_F(BitmapFileTest, SaveFailingPartWayKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const struct {
        int side;
        rlim_t limit;
    } cases[] = {
        {200, 16 * 1024},  // 160 kB: the write itself fails
        {8, 100},          // 310 bytes: a buffered file would fail only at its last flush
    };
    const Bytes old = small_bmp(0x123456);
    for (const auto& c : cases) {
        // Written anew for each case, so the second does not depend on what the first left behind.
        const std::string file_path = write_file("out.bmp", old);
        EXPECT_EQ(save_with_file_size_limit(bitmap_of(gradient(c.side, c.side)), file_path, c.limit),
                  "Stream write error")
            << c.side;
        // The old bytes must survive in full: the failure has to come before the existing file is
        // touched.
        EXPECT_EQ(read_file(file_path), old) << c.side;
        EXPECT_EQ(folder_entries(), std::vector<std::string>{"out.bmp"}) << c.side;
    }
}

TEST_F(BitmapFileTest, SaveWithinTheFileSizeLimitSucceeds)
{
    // The same child process as above, with room enough: the limit is what failed.
    const std::string file_path = write_file("out.bmp", small_bmp(0x123456));
    // The file takes 54 + 200 * 200 * 4 = 160054 bytes, well below the 1048576 allowed.
    EXPECT_EQ(save_with_file_size_limit(bitmap_of(gradient(200, 200)), file_path, 1024 * 1024), "(no error)");
    EXPECT_EQ(read_file(file_path).size(), 54u + 200 * 200 * 4);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"out.bmp"});
}

} // namespace
} // namespace vcl::testing

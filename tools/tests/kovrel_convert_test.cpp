#include "depth_files.h"
#include "tools/headless_target.h"
#include "vcl/colors.h"

#include <QColor>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using stereo::testing::TempFolder;
namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(int fd)
{
    std::string text;
    std::array<char, 4096> buffer;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), std::size_t(got));
    ::close(fd);
    return text;
}

// Runs kovrel-convert with the arguments and collects its exit status and
// output. The outputs are small, so reading one pipe after the other is safe.
Outcome run_converter(const std::vector<std::string>& arguments)
{
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        std::vector<char*> argv{const_cast<char*>(KOVREL_CONVERT)};
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    Outcome outcome;
    outcome.out = slurp(out_pipe[0]);
    outcome.err = slurp(err_pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::vector<std::uint8_t> file_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A pattern of distinct colours, written by Qt's own BMP writer.
QImage colourful_pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 4 % 256, y * 6 % 256, (x * y) % 256));
    }
    return image;
}

class ConverterTest : public ::testing::Test {
protected:
    std::string pattern_file(int width, int height)
    {
        const auto path = (folder_.path() / ("pattern" + std::to_string(width) + ".bmp")).string();
        EXPECT_TRUE(colourful_pattern(width, height).save(QString::fromStdString(path), "BMP"));
        return path;
    }

    std::string depth_map()
    {
        std::vector<stereo::DepthRow> rows;
        for (int i = 0; i < 16; ++i) {
            stereo::DepthRow row;
            for (int x = 0; x < stereo::picture_width; ++x)
                row[x] = static_cast<std::uint8_t>((x * 7 + i * 40) % 256);
            rows.push_back(row);
        }
        return folder_.write("depth.bmp", stereo::testing::depth_file(rows));
    }

    std::string in_folder(const std::string& name) const { return (folder_.path() / name).string(); }

    TempFolder folder_;
};

TEST(TileFromPattern, TakesTheTopLeftCornerOnTheBackground)
{
    constexpr std::uint32_t face = vcl::standard_button_face;
    struct Case {
        int width;
        int height;
    };
    for (const auto& [width, height] : {Case{60, 40}, Case{30, 20}, Case{100, 100}, Case{0, 0}}) {
        const QImage pattern = width == 0 ? QImage() : colourful_pattern(width, height);
        const stereo::Tile tile = kovrel::tile_from_pattern(pattern, face);
        for (int y = 0; y < stereo::tile_height; ++y) {
            for (int x = 0; x < stereo::tile_width; ++x) {
                const std::uint32_t expected = x < width && y < height ? pattern.pixel(x, y) : face;
                ASSERT_EQ(tile[y * stereo::tile_width + x], expected) << width << "x" << height << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(ConverterTest, WritesTheStereogramUnderTheNameGiven)
{
    for (const auto& [width, height] : {std::pair{60, 40}, std::pair{30, 20}, std::pair{100, 100}}) {
        const auto pattern = pattern_file(width, height);
        const auto output = in_folder("result");
        const Outcome outcome = run_converter({depth_map(), pattern, output});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_FALSE(fs::exists(output + ".bmp"));

        // What the Convert button draws for the tile this pattern shows.
        QImage tile_source;
        ASSERT_TRUE(tile_source.load(QString::fromStdString(pattern)));
        kovrel::HeadlessTarget expected(kovrel::tile_from_pattern(tile_source, vcl::standard_button_face));
        stereo::convert(expected, depth_map());

        // Qt's own reader opens the file, pixel for pixel the picture.
        QImageReader reader(QString::fromStdString(output), "bmp");
        const QImage written = reader.read();
        ASSERT_FALSE(written.isNull()) << reader.errorString().toStdString();
        ASSERT_EQ(written.size(), QSize(stereo::picture_width, stereo::picture_height));
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), expected.output()) << width << "x" << height;
    }
}

TEST_F(ConverterTest, ImageMagickOpensTheOutput)
{
    if (std::system("command -v identify >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    const auto output = in_folder("out.bmp");
    ASSERT_EQ(run_converter({depth_map(), pattern_file(60, 40), output}).status, 0);
    const std::string command = "identify -format '%w %h' '" + output + "' > '" + in_folder("identify.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream answer(in_folder("identify.txt"));
    std::string size((std::istreambuf_iterator<char>(answer)), {});
    EXPECT_EQ(size, "640 480");
}

TEST_F(ConverterTest, FailuresReportTheErrorAndWriteNothing)
{
    const auto pattern = pattern_file(60, 40);
    const auto depth = depth_map();
    const auto short_depth = folder_.write("short.bmp", std::vector<std::uint8_t>(1717, 0));
    const auto not_bmp = folder_.write("text.bmp", {'h', 'e', 'l', 'l', 'o'});
    const auto missing = in_folder("missing.bmp");
    struct Case {
        std::string depth;
        std::string pattern;
        std::string message;
    };
    const Case cases[]{
        {missing, pattern, "kovrel-convert: File not found.\n"},
        {in_folder("gone/depth.bmp"), pattern, "kovrel-convert: Invalid filename.\n"},
        {short_depth, pattern, "kovrel-convert: Read beyond end of file.\n"},
        {depth, not_bmp, "kovrel-convert: Bitmap image is not valid.\n"},
        {depth, missing, "kovrel-convert: Cannot open file " + missing + ".\n"},
    };
    const auto output = in_folder("kept.bmp");
    const std::vector<std::uint8_t> old_output{'o', 'l', 'd'};
    folder_.write("kept.bmp", old_output);
    for (const auto& c : cases) {
        const Outcome outcome = run_converter({c.depth, c.pattern, output});
        EXPECT_EQ(outcome.status, 1) << c.message;
        EXPECT_EQ(outcome.err, c.message);
        EXPECT_EQ(file_bytes(output), old_output) << c.message;
    }
    const auto unwritable = in_folder("no-folder/out.bmp");
    const Outcome outcome = run_converter({depth, pattern, unwritable});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "kovrel-convert: Cannot create file " + unwritable + ".\n");
    EXPECT_FALSE(fs::exists(in_folder("no-folder")));
}

TEST_F(ConverterTest, UsageAndHelp)
{
    const std::string usage = "usage: kovrel-convert DEPTHMAP PATTERN OUTPUT\n";
    const std::vector<std::vector<std::string>> wrong{{}, {"a"}, {"a", "b"}, {"a", "b", "c", "d"}, {"", "b", "c"}};
    for (const auto& arguments : wrong) {
        const Outcome outcome = run_converter(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments.size();
        EXPECT_EQ(outcome.err, usage);
        EXPECT_EQ(outcome.out, "");
    }
    const Outcome help = run_converter({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

} // namespace

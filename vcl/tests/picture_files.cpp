/*
 * Moves pictures and files in and out of a test's temporary folder. Tests build a QImage from rows
 * of colours, or turn one back into rows to compare it whole. File names are resolved against the
 * fixture's QTemporaryDir, and writing returns the full path, which is what reading takes.
 */
#include "picture_files.h"

#include <QDir>

#include <fstream>
#include <iterator>

namespace vcl::testing {

PixelRows pixel_rows(const QImage& image)
{
    PixelRows rows;
    for (int y = 0; y < image.height(); ++y) {
        auto& row = rows.emplace_back();
        for (int x = 0; x < image.width(); ++x)
            row.push_back(image.pixel(x, y));
    }
    return rows;
}

// The rows must not be empty, as at(0) throws then, and must be as long as the first, which sets
// the width.
QImage picture_of(const PixelRows& rows)
{
    QImage image(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // The OR sets the alpha byte: 0x102030 becomes 0xFF102030.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xFF000000u | rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
    }
    return image;
}

std::string PictureFilesTest::path(const std::string& name) const
{
    return dir_.filePath(QString::fromStdString(name)).toStdString();
}

std::string PictureFilesTest::write_file(const std::string& name, const Bytes& bytes) const
{
    const std::string file_path = path(name);
    std::ofstream out(file_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << file_path;
    return file_path;
}

Bytes PictureFilesTest::read_file(const std::string& file_path) const
{
    std::ifstream in(file_path, std::ios::binary);
    EXPECT_TRUE(in.good()) << file_path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> PictureFilesTest::folder_entries() const
{
    std::vector<std::string> names;
    // Hidden and system entries are listed too, so a leftover file of that kind shows up in a
    // comparison.
    const auto entries = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    for (const auto& entry : entries)
        names.push_back(entry.toStdString());
    return names;
}

} // namespace vcl::testing

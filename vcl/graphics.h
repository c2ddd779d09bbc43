// Pictures and bitmaps: a bitmap is a 32-bit raster (QImage::Format_RGB32)
// read from and written to BMP files.
#pragma once

#include <QImage>

#include <cstdint>
#include <span>
#include <string>

namespace vcl {

// The largest picture a BMP file may declare, in pixels; larger is invalid.
inline constexpr std::int64_t max_bitmap_pixels = std::int64_t{1} << 24;

// Decodes a whole BMP file held in memory. An empty span gives a null image.
// Throws EInvalidGraphic or EReadError, never reads outside bytes and never
// returns a pixel it did not set.
QImage decode_bmp(std::span<const std::uint8_t> bytes);
// Encodes an image as an uncompressed 32-bit BMP.
QByteArray encode_bmp(const QImage& image);

class TBitmap {
public:
    // Reads the file whole and only then replaces the picture, so a failed
    // load leaves it as it was. A zero-length file gives an empty bitmap.
    void LoadFromFile(const std::string& file_name);
    // Writes the picture as a BMP; the file is replaced only once the new
    // one is completely written.
    void SaveToFile(const std::string& file_name) const;

    bool Empty() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // Makes a w x h picture, every pixel white.
    void SetSize(int width, int height);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

private:
    QImage image_;  // null, or Format_RGB32
};

class TPicture {
public:
    TBitmap& Bitmap() { return bitmap_; }
    const TBitmap& Bitmap() const { return bitmap_; }
    void LoadFromFile(const std::string& file_name) { bitmap_.LoadFromFile(file_name); }

private:
    TBitmap bitmap_;
};

} // namespace vcl

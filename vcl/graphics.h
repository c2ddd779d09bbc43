// Pictures and bitmaps: a bitmap holds a picture of the picture files' kind
// and shows it to Qt as a QImage over the same pixels, with no copy.
#pragma once

#include "picture/raster.h"

#include <QImage>

#include <string>

namespace vcl {

// The raster's own pixels seen as a QImage (Format_RGB32), not a copy: it
// lives no longer than the pixels stay where they are. Null for an empty
// raster.
QImage raster_image(picture::Raster& raster);

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Reads the file whole and only then replaces the picture, so a failed
    // load leaves it as it was. A zero-length file gives an empty bitmap.
    void LoadFromFile(const std::string& file_name);
    // Writes the picture as a BMP, safely (see picture::save_bmp_file).
    void SaveToFile(const std::string& file_name) const;

    bool Empty() const { return raster_.empty(); }
    int Width() const { return raster_.width(); }
    int Height() const { return raster_.height(); }
    // Makes a w x h picture, every pixel white.
    void SetSize(int width, int height);
    void Assign(picture::Raster raster);

    // The pixels, to read or to draw on; their number stays.
    picture::Raster& raster() { return raster_; }
    const picture::Raster& raster() const { return raster_; }
    // The same pixels for painting: one QImage object for the bitmap's life,
    // pointed at each new picture.
    const QImage& image() const { return image_; }

private:
    picture::Raster raster_;
    QImage image_;  // null, or Format_RGB32 over raster_'s pixels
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

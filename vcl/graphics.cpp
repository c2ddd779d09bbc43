/*
 * Keeps a picture's pixels and a QImage view of them in step: loading and resizing both go through
 * Assign, which replaces the two together.
 */
#include "vcl/graphics.h"

#include "picture/picture_file.h"

namespace vcl {

void TBitmap::LoadFromFile(const std::string& file_name)
{
    Assign(picture::load_bmp_file(file_name));
}

void TBitmap::SaveToFile(const std::string& file_name) const
{
    picture::save_bmp_file(file_name, raster_);
}

QImage raster_image(picture::Raster& raster)
{
    if (raster.empty())
        return QImage();
    // The image uses the raster's memory without copying it, so the raster must outlive it. A row
    // is width times 4 bytes: 40 for 10 pixels.
    return QImage(reinterpret_cast<uchar*>(raster.data()), raster.width(), raster.height(),
                  static_cast<qsizetype>(raster.width()) * static_cast<qsizetype>(sizeof(std::uint32_t)),
                  QImage::Format_RGB32);
}

void TBitmap::SetSize(int width, int height)
{
    Assign(picture::white_picture(width, height));
}

void TBitmap::Assign(picture::Raster raster)
{
    raster_ = std::move(raster);
    // Made anew after the move, as the old image still refers to the former pixels.
    image_ = raster_image(raster_);
}

} // namespace vcl

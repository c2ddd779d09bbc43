// TBitmap: the picture files' picture behind a QImage of the same pixels.
#include "bmp_bytes.h"
#include "pixels.h"
#include "temp_folder.h"

#include "picture/bmp_writer.h"
#include "vcl/exceptions.h"
#include "vcl/graphics.h"

#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

namespace vcl {
namespace {

using testing_support::gradient;
using testing_support::pixel_rows;
using testing_support::PixelRows;

// QImage::pixel gives 0xAARRGGBB whatever the image's format, so these rows compare directly with
// those of a raster. A null image has height 0 and gives no rows.
PixelRows qt_rows(const QImage& image)
{
    PixelRows rows;
    for (int y = 0; y < image.height(); ++y) {
        auto& row = rows.emplace_back();
        for (int x = 0; x < image.width(); ++x)
            row.push_back(image.pixel(x, y));
    }
    return rows;
}

class BitmapTest : public ::testing::Test {
protected:
    testing_support::TempFolder folder_;
};

TEST_F(BitmapTest, ImageShowsThePicturesOwnPixels)
{
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.image().isNull());
    bitmap.LoadFromFile(folder_.write("a.bmp", picture::encode_bmp(gradient(7, 5))));
    const QImage& image = bitmap.image();
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // Equal addresses show that the image wraps the raster's memory; equal pixels alone would also
    // pass for a copy.
    EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(bitmap.raster().data()));
    EXPECT_EQ(qt_rows(image), pixel_rows(gradient(7, 5)));

    // Drawing on the raster shows at once, and the image object stays the
    // one a view may hold on to.
    const QImage* held = &bitmap.image();
    bitmap.raster().set_pixel(3, 2, 0xFF102030);
    EXPECT_EQ(held->pixel(3, 2), 0xFF102030u);
    // Resizing drops the gradient: the new picture is 2 rows of 3 opaque white pixels. A view's
    // pointer to the image must survive this, so the QImage object is changed in place.
    bitmap.SetSize(3, 2);
    EXPECT_EQ(held, &bitmap.image());
    EXPECT_EQ(qt_rows(*held), (PixelRows(2, std::vector<std::uint32_t>(3, 0xFFFFFFFF))));
    // One zero side is enough to make the bitmap empty, and the held image then turns null, so a
    // holder has to expect that.
    bitmap.SetSize(0, 5);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_TRUE(held->isNull());
}

TEST(RasterImageTest, PaintingOnTheImageDrawsIntoTheRaster)
{
    // An odd width: the rows lie end to end, with no padding between them.
    picture::Raster raster = gradient(7, 5);
    // The image borrows the raster's pixels, so the raster has to outlive it.
    QImage image = raster_image(raster);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(raster.data()));
    EXPECT_EQ(qt_rows(image), pixel_rows(gradient(7, 5)));
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.fillRect(QRect(2, 1, 3, 2), QColor::fromRgb(0x405060));
    }
    EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(raster.data()));  // painted in place
    PixelRows expected = pixel_rows(gradient(7, 5));
    // The rectangle at (2, 1), 3 wide and 2 high, covers x 2 to 4 and y 1 to 2. QColor::fromRgb
    // makes the colour opaque, so 0x405060 is stored as 0xFF405060.
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 5; ++x)
            expected[y][x] = 0xFF405060;
    EXPECT_EQ(pixel_rows(raster), expected);

    picture::Raster empty;
    EXPECT_TRUE(raster_image(empty).isNull());
}

TEST_F(BitmapTest, FailedLoadKeepsThePicture)
{
    TBitmap bitmap;
    bitmap.LoadFromFile(folder_.write("good.bmp", picture::encode_bmp(gradient(2, 2))));
    // Five bytes without the BM mark are rejected as no bitmap; with the mark but only four bytes
    // long, the header runs out and the load is a read error.
    const struct {
        testing_support::Bytes bytes;
        std::string message;
    } cases[] = {
        {{'h', 'e', 'l', 'l', 'o'}, "Bitmap image is not valid"},
        {{'B', 'M', 0, 0}, "Stream read error"},
    };
    for (const auto& c : cases) {
        std::string message;
        try {
            bitmap.LoadFromFile(folder_.write("bad.bmp", c.bytes));
        } catch (const Exception& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(qt_rows(bitmap.image()), pixel_rows(gradient(2, 2)));
    }
    EXPECT_THROW(bitmap.LoadFromFile(folder_.file("missing.bmp")), EFOpenError);
    // A file of no bytes is not a failure: it loads as an empty picture and replaces the good one.
    bitmap.LoadFromFile(folder_.write("empty.bmp", {}));
    EXPECT_TRUE(bitmap.Empty());
}

// Qt's own reader, written apart from ours, makes the same pixels of a
// saved bitmap.
TEST_F(BitmapTest, QtReadsTheSavedFile)
{
    TBitmap bitmap;
    bitmap.Assign(gradient(9, 4));
    const std::string file = folder_.file("out.bmp");
    bitmap.SaveToFile(file);
    QImageReader reader(QString::fromStdString(file), "bmp");
    const QImage by_qt = reader.read();
    ASSERT_FALSE(by_qt.isNull()) << reader.errorString().toStdString();
    // Qt's reader may choose another pixel format, so the image is brought to RGB32 first.
    EXPECT_EQ(qt_rows(by_qt.convertToFormat(QImage::Format_RGB32)), pixel_rows(gradient(9, 4)));
}

} // namespace
} // namespace vcl

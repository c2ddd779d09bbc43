// JPEG and WebP files for tests, encoded by the formats' own libraries
// (TurboJPEG, libwebp), so that the readers meet what real programs write.
#pragma once

#include "depth_maps.h"
#include "temp_folder.h"

#include "picture/raster.h"

#include <cstdint>
#include <vector>

namespace testing_support {

enum class JpegKind {
    colour,       // YCbCr, 4:4:4
    colour_420,   // YCbCr, chroma halved both ways
    progressive,  // YCbCr 4:4:4, progressive scans
    cmyk,         // the picture's colours as CMYK, stored as YCCK
};

// The picture's colours as a JPEG of the kind; quality 1 to 100.
Bytes jpeg_of(const picture::Raster& picture, JpegKind kind = JpegKind::colour, int quality = 100);
// The map's levels as a gray JPEG.
Bytes gray_jpeg(const GrayMap& map, int quality = 100);

// The picture as a lossless WebP (exactly its colours) or a lossy one.
Bytes lossless_webp(const picture::Raster& picture);
Bytes lossy_webp(const picture::Raster& picture, int quality = 90);
// Pixels 0xAARRGGBB as a lossless WebP with alpha, the colour under a
// transparent pixel kept as it is.
Bytes webp_with_alpha(int width, int height, const std::vector<std::uint32_t>& argb);
// An animated WebP of the frames (all of one size), 100 ms each.
Bytes animated_webp(const std::vector<picture::Raster>& frames);

// The JPEG with an EXIF segment (APP1) saying the orientation (1 to 8, or
// any other number), right after its start of image, as a camera writes
// it; big-endian EXIF when big_endian, else little-endian.
Bytes with_exif_orientation(const Bytes& jpeg, int orientation, bool big_endian = false);
// The WebP (a still one, as lossless_webp or lossy_webp make it) in the
// extended container with an EXIF chunk saying the orientation.
Bytes webp_with_exif_orientation(const Bytes& webp, int width, int height, int orientation);
// An animated WebP of a canvas of width x height and lossless frames each
// placed at its left and top (even numbers), written chunk by chunk, so
// that the canvas may be far larger than its frames.
struct PlacedFrame {
    int left = 0;
    int top = 0;
    picture::Raster picture;
};
Bytes webp_frames_on_a_canvas(int width, int height, const std::vector<PlacedFrame>& frames);

// The map's levels as gray pixels.
picture::Raster gray_picture(const GrayMap& map);

} // namespace testing_support

// Animated pictures as their formats' own libraries decode them: giflib's
// DGifSlurp and libwebp's WebPAnimDecoder. Each frame is the whole canvas
// as a viewer shows it after that frame, disposal and blending done.
#pragma once

#include "picture/raster.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace testing_support {

struct DecodedAnimation {
    int width = 0;
    int height = 0;
    // The loop count the file stores; none for a GIF without a NETSCAPE2.0
    // extension.
    std::optional<int> loop_count;
    std::vector<picture::Raster> frames;
    // How long each frame shows: hundredths of a second in a GIF,
    // milliseconds in a WebP.
    std::vector<int> durations;
    // GIF only: the global palette, and how many frames bring their own.
    std::vector<std::uint32_t> global_palette;
    int local_palettes = 0;
};

// Throws std::runtime_error when the library cannot decode the bytes.
DecodedAnimation decode_gif(std::span<const std::uint8_t> bytes);
DecodedAnimation decode_webp(std::span<const std::uint8_t> bytes);

// A WebP's canvas size and frame count, read from its chunks without
// decoding a frame: for animations too large to decode in a test. Throws
// std::runtime_error when libwebp's demuxer cannot read the bytes.
struct AnimationShape {
    int width = 0;
    int height = 0;
    int frames = 0;
};
AnimationShape webp_shape(std::span<const std::uint8_t> bytes);

// The frames as ImageMagick, a reader of its own, composes them
// (-coalesce); nothing when ImageMagick is not installed or cannot read
// the file. The extension of `name` tells it the format.
std::optional<std::vector<picture::Raster>> coalesce_with_imagemagick(std::span<const std::uint8_t> bytes,
                                                                      const std::string& name);

} // namespace testing_support

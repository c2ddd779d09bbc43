// The symmetric stereogram's rules as they read, one virtual pixel at a
// time and in floating point: the hidden-surface test by a loop over t,
// the chains as the connected parts of the graph of links, each pixel's
// colour from its part's rightmost pixel. The oracle the renderer is
// checked against; exact where f is a sum of few powers of 2 (640 and
// 1280 columns, f = 1 and 2).
#pragma once

#include "stereo/sized_conversion.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support {

struct PlainSymmetricRow {
    std::vector<bool> hidden;            // each virtual pixel
    std::vector<int> chain_end;          // each virtual pixel's chain's rightmost pixel
    std::vector<std::uint32_t> virtual_colours;
    std::vector<std::uint32_t> pixels;   // the output row
};

// Row y of a symmetric stereogram `depth.size()` pixels wide, oversampled
// q times, with f as given, of the tile.
PlainSymmetricRow plain_symmetric_row(const std::vector<std::uint8_t>& depth, int q, double f,
                                      const stereo::TilePicture& tile, int y);
// The same with each sample's separation in output pixels from `law`.
PlainSymmetricRow plain_symmetric_row(const std::vector<std::uint8_t>& depth, int q,
                                      const std::function<double(int sample)>& law, const stereo::TilePicture& tile, int y);

// The separation of Thimbleby, Inglis and Witten's law, in output pixels,
// as it reads: (1 - mu Z) E / (2 - mu Z) with Z = sample / 255 and E = 2 * 68 f.
double depth_law_separation(double mu, double f, int sample);

} // namespace testing_support

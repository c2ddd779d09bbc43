// Where two frames of an animation differ: what the GIF and WebP writers
// store of each frame after the first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace picture {

struct Rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The smallest rectangle holding every pixel in which two width x height
// frames differ, each stored row after row; none when they are the same.
template <class Pixel>
std::optional<Rectangle> changed_rectangle(const Pixel* before, const Pixel* after, int width, int height)
{
    int top = height;
    int bottom = -1;
    int left = width;
    int right = -1;
    for (int y = 0; y < height; ++y) {
        const Pixel* a = before + std::size_t(y) * std::size_t(width);
        const Pixel* b = after + std::size_t(y) * std::size_t(width);
        if (std::memcmp(a, b, std::size_t(width) * sizeof *a) == 0)
            continue;
        top = std::min(top, y);
        bottom = y;
        int first = 0;
        while (a[first] == b[first])
            ++first;
        int last = width - 1;
        while (a[last] == b[last])
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0)
        return std::nullopt;
    return Rectangle{left, top, right - left + 1, bottom - top + 1};
}

} // namespace picture

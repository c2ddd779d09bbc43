// A depth video decoded to its frames' levels and nothing more, as
// `ffmpeg -i FILE -f rawvideo -pix_fmt gray16le -` decodes it: the two side
// by side (video_bench.sh) measure the reader alone.
//   kovrel-decode-video FILE
#include "video/video.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovrel-decode-video FILE\n");
        return 2;
    }
    try {
        video::DepthVideo video(argv[1], std::int64_t{1} << 28);
        std::vector<std::uint16_t> levels;
        std::uint64_t frames = 0, sum = 0;
        while (video.next(levels)) {
            ++frames;
            sum += levels[levels.size() / 2];
        }
        std::printf("%llu frames (%llu)\n", static_cast<unsigned long long>(frames), static_cast<unsigned long long>(sum));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kovrel-decode-video: %s\n", error.what());
        return 1;
    }
    return 0;
}

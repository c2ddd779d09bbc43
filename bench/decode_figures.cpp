// How well each rendering carries its depth map: six scenes drawn at 640 x
// 480 and 1920 x 1080 the classic way, the classic way with smooth
// separations, and the symmetric way, each decoded back out of the picture
// alone (tests/support/separation_decoder.h), and the share of pixels
// whose decoded separation is within a pixel of the law f (68 - d / 16),
// of those the decoder can judge, printed as a table; beside it the share
// that repeats at the tile's width where the law says otherwise (a second
// depth the eyes can lock on to).
//
//   kovrel-decode-figures [THREADS]
#include "scenes.h"
#include "separation_decoder.h"

#include "stereo/random_dots.h"
#include "stereo/sized_conversion.h"
#include "stereo/symmetric.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::Scene;

enum class Mode { classic, smooth, symmetric };
constexpr Mode modes[]{Mode::classic, Mode::smooth, Mode::symmetric};
const char* mode_name(Mode mode)
{
    return mode == Mode::classic ? "classic" : mode == Mode::smooth ? "--smooth" : "--symmetric";
}

struct Figure {
    double within = 0;  // share within a pixel of the law
    double ghost = 0;   // share decoded at the tile's width against the law
};

Figure measure(Scene scene, Mode mode, int width, int height)
{
    const stereo::DepthLevels depth = testing_support::scene_depth(scene, width, height);
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    const stereo::Raster picture{pixels.data(), width, height, width};
    int tile_width = 0;
    if (mode == Mode::symmetric) {
        const stereo::SymmetricGeometry g = stereo::symmetric_geometry({width, height});
        stereo::render_symmetric_rows(picture, g, stereo::random_dot_tile(g.tile_width, g.tile_height), depth, 0, height);
        tile_width = g.tile_width;
    } else {
        const stereo::Geometry g = stereo::geometry_for({width, height}, mode == Mode::smooth);
        stereo::render_stereogram(picture, g, stereo::random_dot_tile(g.tile_width, g.tile_height), depth);
        tile_width = g.tile_width;
    }
    const double f = width / 640.0;
    const auto decoded = testing_support::decode_separations({pixels.data(), width, height}, int(std::floor(50 * f)),
                                                             int(std::ceil(70 * f)), 2);
    long judged = 0;
    long within = 0;
    long ghost = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int found = decoded.at(x, y);
            if (found == 0)
                continue;
            const double law = f * (68 - depth.row(y)[x] / 16.0);
            ++judged;
            within += std::abs(found - law) <= 1.0;
            ghost += found == tile_width && std::abs(tile_width - law) > 1.0;
        }
    }
    return {double(within) / double(judged), double(ghost) / double(judged)};
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned threads = argc > 1 ? unsigned(std::atoi(argv[1])) : 4;
    struct Job {
        Scene scene;
        Mode mode;
        int width;
        int height;
        Figure figure;
    };
    std::vector<Job> jobs;
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1920, 1080}}) {
        for (const Scene scene : testing_support::all_scenes()) {
            for (const Mode mode : modes)
                jobs.push_back({scene, mode, width, height, {}});
        }
    }
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t) {
        pool.emplace_back([&, t] {
            for (std::size_t i = t; i < jobs.size(); i += std::max(1u, threads))
                jobs[i].figure = measure(jobs[i].scene, jobs[i].mode, jobs[i].width, jobs[i].height);
        });
    }
    for (auto& thread : pool)
        thread.join();

    std::printf("Share of pixels decoded within a pixel of the law (and, in brackets, at the tile's width against it)\n");
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1920, 1080}}) {
        std::printf("\n%d x %d        %-18s %-18s %-18s\n", width, height, mode_name(Mode::classic), mode_name(Mode::smooth),
                    mode_name(Mode::symmetric));
        double sums[3][2] = {};
        for (const Scene scene : testing_support::all_scenes()) {
            std::printf("%-18s", testing_support::scene_name(scene).c_str());
            for (const Job& job : jobs) {
                if (job.scene != scene || job.width != width)
                    continue;
                std::printf(" %6.2f %% (%5.2f %%)", 100 * job.figure.within, 100 * job.figure.ghost);
                sums[int(job.mode)][0] += job.figure.within;
                sums[int(job.mode)][1] += job.figure.ghost;
            }
            std::printf("\n");
        }
        const double count = double(testing_support::all_scenes().size());
        std::printf("%-18s", "mean");
        for (const auto& sum : sums)
            std::printf(" %6.2f %% (%5.2f %%)", 100 * sum[0] / count, 100 * sum[1] / count);
        std::printf("\n");
    }
    return 0;
}

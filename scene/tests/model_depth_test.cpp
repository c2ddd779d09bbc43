// A model's depth against the depth worked out from its shape: a sphere and
// a box written in every format read, and the turn of the view.
#include "scene/model.h"
#include "scene/model_depth.h"

#include "model_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

using testing_support::Mesh;
using testing_support::ModelFileKind;
using testing_support::TempFolder;

constexpr int width = 400;
constexpr int height = 300;

scene::Model model_of(const Mesh& mesh)
{
    return {mesh.positions, mesh.triangles};
}

scene::Model written_and_read(const Mesh& mesh, const ModelFileKind& kind)
{
    const TempFolder folder;
    const std::string name = folder.write(std::string("model.") + kind.extension, testing_support::model_file(mesh, kind.kind));
    return scene::load_model(name);
}

// The 8-bit level of a point at z in a model from low to high.
double level_at(double z, double low, double high)
{
    return scene::farthest_level + (z - low) / (high - low) * (scene::nearest_level - scene::farthest_level);
}

// Pixels where the level is within one of the exact one, among those the
// exact depth calls interior; and those at more than two.
struct Agreement {
    int interior = 0, within_one = 0, beyond_two = 0;
};

template <typename Exact>
Agreement compare(const scene::DepthImage& image, Exact exact)
{
    Agreement agreement;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::optional<double> level = exact(x, y);
            if (!level)
                continue;
            ++agreement.interior;
            const double difference = std::abs(image.at(x, y) / 257.0 - *level);
            agreement.within_one += difference <= 1 ? 1 : 0;
            agreement.beyond_two += difference > 2 ? 1 : 0;
        }
    return agreement;
}

class EveryFormat : public testing::TestWithParam<ModelFileKind> {};

TEST_P(EveryFormat, SphereHasTheDepthOfASphere)
{
    const scene::Model model = written_and_read(testing_support::sphere_mesh(64, 128), GetParam());
    const scene::DepthImage image = scene::model_depth(model, {}, width, height);
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.bits, 16);
    // Radius 1 framed to 80 % of the height: 120 pixels a unit.
    const double scale = scene::model_share * height / 2;
    const Agreement agreement = compare(image, [&](int x, int y) -> std::optional<double> {
        const double u = (x + 0.5 - width / 2.0) / scale, v = (height / 2.0 - y - 0.5) / scale;
        if (u * u + v * v > 0.9)
            return std::nullopt;
        return level_at(std::sqrt(1 - u * u - v * v), -1, 1);
    });
    EXPECT_GT(agreement.interior, 40000);
    EXPECT_GE(agreement.within_one, agreement.interior * 995 / 1000);
    EXPECT_EQ(agreement.beyond_two, 0);
    // Outside the silhouette, with a pixel's margin, the background.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5 - width / 2.0) / scale, v = (height / 2.0 - y - 0.5) / scale;
            if (std::hypot(u, v) > 1 + 1.5 / scale) {
                ASSERT_EQ(image.at(x, y), 0) << x << ", " << y;
            }
        }
}

// The turn as the program states it, R = Rz(roll) Rx(pitch) Ry(yaw), to see
// the box from where the view says.
std::array<double, 9> turn(const scene::View& view)
{
    const double d = std::numbers::pi / 180, a = view.yaw * d, b = view.pitch * d, c = view.roll * d;
    const std::array<double, 9> ry{std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)};
    const std::array<double, 9> rx{1, 0, 0, 0, std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b)};
    const std::array<double, 9> rz{std::cos(c), -std::sin(c), 0, std::sin(c), std::cos(c), 0, 0, 0, 1};
    auto times = [](const std::array<double, 9>& p, const std::array<double, 9>& q) {
        std::array<double, 9> m{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    m[3 * i + j] += p[3 * i + k] * q[3 * k + j];
        return m;
    };
    return times(rz, times(rx, ry));
}

TEST_P(EveryFormat, TurnedBoxHasTheDepthOfABox)
{
    const std::array<double, 3> half{0.8, 0.5, 0.3};
    const scene::Model model =
        written_and_read(testing_support::box_mesh(float(2 * half[0]), float(2 * half[1]), float(2 * half[2])), GetParam());
    const scene::View view{30, 20, 10};
    const scene::DepthImage image = scene::model_depth(model, view, width, height);
    const std::array<double, 9> r = turn(view);
    // The turned corners' bounds frame the box and set its levels.
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (int i = 0; i < 8; ++i) {
        const double p[3] = {i & 1 ? half[0] : -half[0], i & 2 ? half[1] : -half[1], i & 4 ? half[2] : -half[2]};
        for (int k = 0; k < 3; ++k) {
            const double q = r[3 * k] * p[0] + r[3 * k + 1] * p[1] + r[3 * k + 2] * p[2];
            low[k] = std::min(low[k], q);
            high[k] = std::max(high[k], q);
        }
    }
    const double scale = std::min(scene::model_share * width / (high[0] - low[0]),
                                  scene::model_share * height / (high[1] - low[1]));
    // The nearest z where the line of sight through the pixel meets the box,
    // the box's own coordinates being R^T of the turned ones.
    auto hit = [&](double x, double y) -> std::optional<double> {
        const double u = (low[0] + high[0]) / 2 + (x - width / 2.0) / scale;
        const double v = (low[1] + high[1]) / 2 - (y - height / 2.0) / scale;
        double near = 1e9, far = -1e9;
        for (int k = 0; k < 3; ++k) {
            const double origin = r[k] * u + r[3 + k] * v, along = r[6 + k];
            if (std::abs(along) < 1e-12) {
                if (std::abs(origin) > half[k])
                    return std::nullopt;
                continue;
            }
            const double z1 = (-half[k] - origin) / along, z2 = (half[k] - origin) / along;
            near = std::min(near, std::max(z1, z2));
            far = std::max(far, std::min(z1, z2));
        }
        if (far > near)
            return std::nullopt;
        return near;
    };
    const Agreement agreement = compare(image, [&](int x, int y) -> std::optional<double> {
        // Interior: the pixel and the points a pixel around it on the box.
        for (const auto& [dx, dy] : std::array<std::pair<double, double>, 5>{{{0.5, 0.5}, {-0.5, 0.5}, {1.5, 0.5}, {0.5, -0.5}, {0.5, 1.5}}})
            if (!hit(x + dx, y + dy))
                return std::nullopt;
        return level_at(*hit(x + 0.5, y + 0.5), low[2], high[2]);
    });
    EXPECT_GT(agreement.interior, 30000);
    EXPECT_GE(agreement.within_one, agreement.interior * 995 / 1000);
    EXPECT_LE(agreement.beyond_two, agreement.interior / 1000);
    int background = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!hit(x + 0.5, y + 0.5) && !hit(x - 0.5, y + 0.5) && !hit(x + 1.5, y + 0.5) && !hit(x + 0.5, y - 0.5) &&
                !hit(x + 0.5, y + 1.5)) {
                ++background;
                ASSERT_EQ(image.at(x, y), 0) << x << ", " << y;
            }
    EXPECT_GT(background, 10000);
}

INSTANTIATE_TEST_SUITE_P(Models, EveryFormat, testing::ValuesIn(testing_support::model_file_kinds),
                         [](const auto& test) { return std::string(test.param.name); });

// A pyramid pointing at the viewer: where its apex, the nearest point, shows.
TEST(ModelView, TurnsAsTheViewSays)
{
    Mesh pyramid;
    pyramid.positions = {0, 0, 1, -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    pyramid.triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 3, 2, 1, 4, 3};
    const scene::Model model = model_of(pyramid);
    struct Case {
        scene::View view;
        int right, down;  // where the apex lies from the centre: -1, 0 or 1
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, 0},      // seen from +Z: the apex in the middle
        {{30, 0, 0}, 1, 0},     // the front swings right
        {{-30, 0, 0}, -1, 0},
        {{0, 30, 0}, 0, 1},     // the top tips towards the viewer, the front down
        {{30, 0, 90}, 0, -1},   // swung right, then turned a quarter counter-clockwise: up
        {{30, 0, -90}, 0, 1},
    };
    for (const Case& c : cases) {
        const scene::DepthImage image = scene::model_depth(model, c.view, 201, 201);
        int best_x = 0, best_y = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.at(x, y) > image.at(best_x, best_y)) {
                    best_x = x;
                    best_y = y;
                }
        auto side = [](int offset) { return offset > 5 ? 1 : offset < -5 ? -1 : 0; };
        EXPECT_EQ(side(best_x - 100), c.right) << c.view.yaw << ", " << c.view.pitch << ", " << c.view.roll;
        EXPECT_EQ(side(best_y - 100), c.down) << c.view.yaw << ", " << c.view.pitch << ", " << c.view.roll;
        EXPECT_EQ(scene::level_8(image.at(best_x, best_y)), 255);
    }
}

TEST(ModelView, SameBytesOnAnyNumberOfThreads)
{
    const scene::Model model = model_of(testing_support::sphere_mesh(40, 80));
    const scene::View view{25, -40, 15};
    const scene::DepthImage one = scene::model_depth(model, view, 333, 221, 1);
    for (const int threads : {2, 3, 8, 0})
        EXPECT_EQ(scene::model_depth(model, view, 333, 221, threads).levels, one.levels) << threads;
}

TEST(ModelView, FarthestPointOfTheWholeModelIsAtLevel32)
{
    // A box seen face on: its hidden back face still sets the far level, so
    // the front face, the only one seen, is at 255 and nothing lower shows.
    const scene::DepthImage image = scene::model_depth(model_of(testing_support::box_mesh(2, 2, 2)), {}, 100, 100);
    EXPECT_EQ(scene::level_8(image.at(50, 50)), 255);
    EXPECT_EQ(image.at(2, 2), 0);
    const scene::DepthImage turned = scene::model_depth(model_of(testing_support::box_mesh(2, 2, 2)), {45, 0, 0}, 101, 101);
    // Swung by 45 degrees: the nearest edge in the middle, the far edge
    // hidden behind it; a side at u from the middle lies at z = sqrt 2 - |u|.
    EXPECT_EQ(scene::level_8(turned.at(50, 50)), 255);
    const double reach = std::sqrt(2.0), scale = 0.8 * 101 / (2 * reach);
    for (const int x : {11, 20, 35, 70, 89}) {
        const double u = (x + 0.5 - 50.5) / scale, z = reach - std::abs(u);
        EXPECT_NEAR(turned.at(x, 50) / 257.0, 32 + (z + reach) / (2 * reach) * 223, 0.5) << x;
    }
}

} // namespace

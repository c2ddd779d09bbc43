// The studio's stereograms, made by the converter's own code: the depth map
// decoded once and fitted once for each size and stretch, the tile made once
// for each pattern or seed and size, so that Invert or Smooth only render
// again. Used from one thread at a time.
#pragma once

#include "picture/depth_map.h"
#include "picture/raster.h"
#include "stereo/sized_conversion.h"
#include "studio/recipe.h"

#include <array>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kovrel::studio {

struct MadePicture {
    picture::Raster picture;
    // That the pattern leaves part of the tile to the background.
    std::optional<std::string> pattern_warning;
};

// Why a picture could not be made: which part of the recipe, and what
// reading or sizing it threw.
struct MakeFailure {
    enum class Concern { depth_map, pattern, size };
    Concern concern = Concern::depth_map;
    std::exception_ptr error;
};

// Says whether the picture being made is still wanted; asked between rows.
using StillWanted = std::function<bool()>;

class PictureMaker {
public:
    PictureMaker();
    ~PictureMaker();

    // The stereogram for the recipe, or none when it stopped being wanted
    // part way. Throws MakeFailure, with what the converter's readers throw
    // for a depth map or a pattern that cannot be read, or what sizing
    // throws for a size out of bounds; what was kept from earlier recipes
    // stays.
    std::optional<MadePicture> make(const Recipe& recipe, const StillWanted& wanted);

    // The size the recipe's picture has, once its depth map was read.
    stereo::OutputSize output_size(const Recipe& recipe);

private:
    struct DecodedMap;
    struct FittedMap;
    struct PreparedTile;

    const picture::DecodedDepthMap& decoded(const Recipe& recipe);
    const stereo::DepthLevels& fitted(const Recipe& recipe, stereo::OutputSize size);
    const PreparedTile& tile(const Recipe& recipe, const stereo::Geometry& geometry);

    std::unique_ptr<DecodedMap> map_;
    std::array<std::unique_ptr<FittedMap>, 2> fitted_;  // as read, and inverted
    std::unique_ptr<PreparedTile> tile_;
    // Other depth maps' own sizes, for a sequence's frames.
    std::map<std::pair<std::string, std::uint64_t>, stereo::OutputSize> sizes_;
};

// Renders the stereogram into the picture row by row, asking between rows
// whether it is still wanted; false when it stopped. The picture is the
// same as picture::sized_stereogram's.
bool render_while_wanted(picture::Raster& picture, const stereo::Geometry& geometry, const stereo::TilePicture& tile,
                         const stereo::DepthLevels& depth, const StillWanted& wanted);

} // namespace kovrel::studio

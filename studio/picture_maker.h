// The studio's stereograms, made by the converter's own code: the depth map
// read and fitted once for each size and stretch, the pattern read and the
// tile made once for each pattern or seed, size and tile-shaping option
// (symmetric rendering, pixels per inch, scaled pattern), so that Invert or
// Smooth only render again. A depth video's frame is decoded from the
// video, which stays open for the frames after it, and the last frame's
// levels are kept. Used from one thread at a time.
#pragma once

#include "convert/cancel.h"
#include "convert/fitted_map.h"
#include "convert/notes.h"
#include "convert/stereogram.h"
#include "picture/raster.h"
#include "studio/recipe.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kovrel::studio {

struct MadePicture {
    picture::Raster picture;
    // That the pattern leaves part of the tile to the background.
    std::optional<convert::PatternFit> pattern_fit;
    // What the readers noted of the depth map and of the pattern (an
    // animation's first frame), for the user.
    std::vector<convert::Note> map_notes;
    std::vector<convert::Note> pattern_notes;
};

// Why a picture could not be made: which part of the recipe, and what
// reading or sizing it threw.
struct MakeFailure {
    enum class Concern { depth_map, pattern, size };
    Concern concern = Concern::depth_map;
    std::exception_ptr error;
};

class PictureMaker {
public:
    PictureMaker();
    ~PictureMaker();

    // The stereogram for the recipe, or none when `cancel` said part way
    // that it is no longer wanted. Throws MakeFailure, with what the
    // converter's readers throw for a depth map or a pattern that cannot be
    // read, or what sizing throws for a size out of bounds; what was kept
    // from earlier recipes stays.
    std::optional<MadePicture> make(const Recipe& recipe, const convert::CancelCheck& cancel);

private:
    struct KeptMap;
    struct KeptPattern;
    struct KeptMaker;
    struct KeptVideo;
    struct KeptModel;

    stereo::OutputSize output_size(const Recipe& recipe);
    const convert::FittedDepthMap& fitted(const Recipe& recipe, stereo::OutputSize size);
    convert::FittedDepthMap read_map(const Recipe& recipe, const convert::PictureSettings& settings,
                                     convert::SizeFrom size_from);
    const picture::Raster& pattern(const Recipe& recipe);
    const convert::StereogramMaker& maker(const Recipe& recipe, stereo::OutputSize size);
    // The depth of the recipe's text or model at the size, the model read
    // once for every view of it.
    convert::FittedDepthMap source_depth(const Recipe& recipe, stereo::OutputSize size);

    std::unique_ptr<KeptMap> map_;
    std::unique_ptr<KeptPattern> pattern_;
    std::unique_ptr<KeptMaker> maker_;
    std::unique_ptr<KeptVideo> video_;
    std::unique_ptr<KeptModel> model_;
    // The own sizes of the first maps of sequences, by name and open.
    std::map<std::pair<std::string, std::uint64_t>, stereo::OutputSize> sizes_;
};

} // namespace kovrel::studio

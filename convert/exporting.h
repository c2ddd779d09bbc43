// What a program other than kovrel-convert needs to make the same files:
// the converter's message for a file that failed, and the picture or the
// animation written byte for byte as kovrel-convert writes it, through the
// same safe save.
#pragma once

#include "convert/cancel.h"
#include "convert/depth_frames.h"
#include "convert/notes.h"
#include "convert/settings.h"
#include "convert/stereogram.h"
#include "picture/animation.h"
#include "picture/errors.h"
#include "picture/raster.h"
#include "scene/model_depth.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kovrel::convert {

// An error's text with its reason ("Bitmap image is not valid (7 bits per
// pixel)."), and a plain word for memory running out.
std::string error_text(const std::exception& error);
// The same in pieces, nothing allocated (picture::detailed_error_pieces).
picture::MessagePieces error_text_pieces(const std::exception& error) noexcept;

// The message for a failure concerning the file shown as `file`:
// "NAME: TEXT (reason).", or the text alone when it names the file itself
// ("Cannot open file NAME"). kovrel-convert prints it after its name.
std::string failure_message(const std::string& file, const std::exception& error);

// Saves the picture under the name in the format, as kovrel-convert saves
// it: safely, an existing file replaced only by a whole new one. Throws
// EFCreateError and EWriteError.
void export_picture(const std::string& name, const picture::Raster& picture, Format format);

struct AnimationExport {
    std::vector<std::string> depth_maps;  // the frames' maps, in order: pictures and depth videos
    Format format = Format::gif;          // gif, webp or a video
    // The timing, unless the maker's settings give no --fps and a depth
    // video has a rate of its own.
    picture::AnimationTiming timing;
    int threads = 1;  // frames rendered at once
    // The maps' frames, when the caller has them already; otherwise made
    // from depth_maps.
    std::shared_ptr<const DepthFrames> frames = {};
    // Or a model's turntable: its file, the first frame's view and the
    // number of frames, as --model, --view and --turntable give them.
    std::optional<std::string> model = {};
    scene::View view = {};
    int turntable = 0;
    // The depth each frame is drawn from, saved as a gray PNG: the first
    // frame's under this name, the others' with _000002 and on before its
    // ending (frame_depth_name). A depth video's frames have none.
    std::optional<std::string> save_depth = {};
};

struct ExportOutcome {
    enum class Result { written, cancelled, failed };
    Result result = Result::written;
    std::string message;             // for failed: the failure_message of the map or the output
    std::vector<Note> notes;  // what kovrel-convert warns or notes about on the way
};

// Writes the animation of the maps under the name, byte for byte what
// kovrel-convert --animate writes with the maker's settings and pattern:
// frames made on `threads` threads, encoded in order, and saved as they
// come into the temporary file that becomes it once all are in.
// `frame_done` is called on the calling thread after each frame is
// encoded, with the number done. `cancel` is asked before
// each frame is begun and after each is encoded; once it says so nothing
// is written, an existing file is left as it was, and no temporary file is
// left behind. Refused settings, a failing map or a failing save give
// failed and the converter's message.
ExportOutcome export_animation(const std::string& name, const StereogramMaker& maker, const AnimationExport& job,
                               const std::function<void(std::size_t done)>& frame_done = {},
                               const CancelCheck& cancel = {});

} // namespace kovrel::convert

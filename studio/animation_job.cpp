#include "studio/animation_job.h"

#include "picture/gif_writer.h"
#include "picture/picture_file.h"
#include "studio/render_queue.h"
#include "tools/animate.h"
#include "tools/batch.h"
#include "tools/command_line.h"
#include "tools/stereogram.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace kovrel::studio {
namespace {

struct Stopped {};

QString shown(const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}

// The converter's options for the request: --animate OUTPUT with --size,
// as the studio's picture is made.
convert::Options options_for(const AnimationRequest& request)
{
    convert::Options options;
    options.animation = request.output.toStdString();
    options.fps = request.fps;
    options.loop_count = request.loops;
    options.fit = true;
    options.size = request.recipe.size;
    options.stretch = request.recipe.stretch;
    options.smooth = request.recipe.smooth;
    options.invert = request.recipe.invert;
    if (request.recipe.pattern)
        options.pattern = *request.recipe.pattern;
    else
        options.random_dot_seed = request.recipe.seed;
    for (const QByteArray& map : request.depth_maps)
        options.operands.push_back(map.toStdString());
    return options;
}

// A GIF holds 256 colours: the tile's, reduced once when there are more,
// as kovrel-convert reduces them, with a note saying so.
std::vector<std::uint32_t> gif_palette(convert::StereogramMaker& maker, QString& note)
{
    const std::span<const std::uint32_t> tile = maker.tile_pixels();
    picture::ReducedColours colours = picture::gif_colours(tile);
    if (colours.reduced) {
        std::vector<std::uint32_t> distinct(tile.begin(), tile.end());
        std::sort(distinct.begin(), distinct.end());
        const auto count = std::unique(distinct.begin(), distinct.end()) - distinct.begin();
        note = QCoreApplication::translate("kovrel::studio::StudioWindow",
                                      "The tile has %1 colours, more than a GIF holds; reduced to %2 without dithering.")
                   .arg(count)
                   .arg(colours.palette.size());
        maker.set_tile_pixels(colours.pixels);
    }
    return std::move(colours.palette);
}

} // namespace

bool is_animation_name(const QByteArray& output)
{
    return convert::animation_format(output.toStdString(), std::nullopt).has_value();
}

AnimationOutcome export_animation(const AnimationRequest& request, const std::atomic<bool>& stop,
                                  const std::function<void(std::size_t frames_done)>& frame_done)
{
    AnimationOutcome outcome;
    const convert::Options options = options_for(request);
    const std::string& output = *options.animation;
    convert::AnimationSettings settings;
    settings.format = *convert::animation_format(output, std::nullopt);
    settings.timing = {request.fps, request.loops};
    settings.threads = convert::usable_cores();
    std::optional<convert::StereogramMaker> maker;
    try {
        maker.emplace(options);
        if (settings.format == convert::Format::gif)
            settings.gif_palette = gif_palette(*maker, outcome.note);
    } catch (const std::exception& error) {
        outcome.error = file_error_message(shown(*options.pattern_name()), error);
        return outcome;
    }
    settings.width = maker->width();
    settings.height = maker->height();

    std::size_t done = 0;
    const auto make_frame = [&](std::size_t i) {
        if (stop.load())
            throw Stopped{};
        return std::move(maker->make(options.operands[i]).picture);
    };
    try {
        const convert::Animation animation =
            convert::make_animation(options.operands.size(), settings, make_frame, [&] { frame_done(++done); });
        if (animation.failure) {
            const convert::FrameFailure& failure = *animation.failure;
            const std::string& concerned =
                failure.stage == convert::FrameFailure::Stage::render ? options.operands[failure.frame] : output;
            try {
                std::rethrow_exception(failure.error);
            } catch (const Stopped&) {
                outcome.cancelled = true;
            } catch (const std::exception& error) {
                outcome.error = file_error_message(shown(concerned), error);
            } catch (...) {
                outcome.error = shown(concerned) + ": an unknown error";
            }
            return outcome;
        }
        if (stop.load()) {
            outcome.cancelled = true;
            return outcome;
        }
        const std::span<const std::uint8_t> piece(animation.bytes);
        picture::save_file(output, std::span(&piece, 1));
        outcome.written = true;
    } catch (const std::exception& error) {
        outcome.error = file_error_message(shown(output), error);
    }
    return outcome;
}

} // namespace kovrel::studio

#include "studio/animation_job.h"

#include "picture/picture_file.h"
#include "studio/render_queue.h"
#include "convert/animate.h"
#include "convert/gif_palette.h"
#include "convert/settings.h"
#include "convert/stereogram.h"

#include <QFile>

#include <algorithm>
#include <sched.h>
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

// The converter's settings for the request, as --animate OUTPUT with
// --size makes its frames.
convert::PictureSettings settings_for(const AnimationRequest& request)
{
    convert::PictureSettings settings;
    settings.fit = true;
    settings.size = request.recipe.size;
    settings.stretch = request.recipe.stretch;
    settings.smooth = request.recipe.smooth;
    settings.invert = request.recipe.invert;
    if (!request.recipe.pattern)
        settings.random_dot_seed = request.recipe.seed;
    return settings;
}

// A thread for every core this process may run on.
int usable_threads()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
    return 1;
}

std::optional<convert::Format> format_by_name(const QByteArray& output)
{
    const QByteArray name = output.toLower();
    if (name.endsWith(".gif"))
        return convert::Format::gif;
    if (name.endsWith(".webp"))
        return convert::Format::webp;
    return std::nullopt;
}

} // namespace

bool is_animation_name(const QByteArray& output)
{
    return format_by_name(output).has_value();
}

AnimationOutcome export_animation(const AnimationRequest& request, const std::atomic<bool>& stop,
                                  const std::function<void(std::size_t frames_done)>& frame_done)
{
    AnimationOutcome outcome;
    const convert::PictureSettings picture_settings = settings_for(request);
    const std::string output = request.output.toStdString();
    std::vector<std::string> depth_maps;
    for (const QByteArray& map : request.depth_maps)
        depth_maps.push_back(map.toStdString());
    convert::AnimationSettings settings;
    settings.format = *format_by_name(request.output);
    settings.timing = {request.fps, request.loops};
    settings.threads = usable_threads();
    std::optional<convert::StereogramMaker> maker;
    const QString pattern_shown = request.recipe.pattern ? shown(*request.recipe.pattern) : QString("random dots");
    try {
        maker.emplace(picture_settings, request.recipe.pattern);
        if (settings.format == convert::Format::gif) {
            convert::GifPalette palette = convert::gif_palette(*maker, pattern_shown.toStdString());
            settings.gif_palette = std::move(palette.colours);
            if (palette.note)
                outcome.note = QString::fromStdString(*palette.note);
        }
    } catch (const std::exception& error) {
        outcome.error = file_error_message(pattern_shown, error);
        return outcome;
    }
    settings.width = maker->width();
    settings.height = maker->height();

    std::size_t done = 0;
    const auto make_frame = [&](std::size_t i) {
        if (stop.load())
            throw Stopped{};
        return std::move(maker->make(depth_maps[i]).picture);
    };
    try {
        const convert::Animation animation =
            convert::make_animation(depth_maps.size(), settings, make_frame, [&] { frame_done(++done); });
        if (animation.failure) {
            const convert::FrameFailure& failure = *animation.failure;
            const std::string& concerned =
                failure.stage == convert::FrameFailure::Stage::render ? depth_maps[failure.frame] : output;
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

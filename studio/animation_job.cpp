#include "studio/animation_job.h"

#include "convert/exporting.h"
#include "convert/settings.h"
#include "convert/stereogram.h"
#include "studio/render_queue.h"

#include <QFile>

#include <algorithm>
#include <sched.h>
#include <string>
#include <vector>

namespace kovrel::studio {
namespace {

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
    std::optional<convert::StereogramMaker> maker;
    try {
        maker.emplace(settings_for(request), request.recipe.pattern);
    } catch (const std::exception& error) {
        outcome.error = file_error_message(QFile::decodeName(QByteArray::fromStdString(*request.recipe.pattern)), error);
        return outcome;
    }
    convert::AnimationExport job;
    for (const QByteArray& map : request.depth_maps)
        job.depth_maps.push_back(map.toStdString());
    job.format = *format_by_name(request.output);
    job.timing = {request.fps, request.loops};
    job.threads = usable_threads();
    const convert::ExportOutcome exported = convert::export_animation(
        request.output.toStdString(), *maker, job, frame_done, [&] { return stop.load(); });
    switch (exported.result) {
    case convert::ExportOutcome::Result::written:
        outcome.written = true;
        break;
    case convert::ExportOutcome::Result::cancelled:
        outcome.cancelled = true;
        break;
    case convert::ExportOutcome::Result::failed:
        outcome.error = QString::fromStdString(exported.message);
        break;
    }
    for (const std::string& note : exported.notes)
        outcome.note += (outcome.note.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromStdString(note);
    return outcome;
}

} // namespace kovrel::studio

/*
 * Carries out one animation export and reports it as an outcome. The request's recipe becomes a
 * stereogram maker, which is handed with the depth maps, format and timing to the converter's
 * writer, and the writer's result is translated into flags and Qt strings. The name check and the
 * export share one format lookup, so a name that passes the check has a format when the export
 * needs it.
 */
#include "studio/animation_job.h"

#include "convert/exporting.h"
#include "convert/parallel.h"
#include "convert/settings.h"
#include "convert/stereogram.h"
#include "studio/render_queue.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

namespace kovrel::studio {
namespace {

// The format by the output's name: GIF for ".gif", WebP for ".webp".
std::optional<convert::Format> format_by_name(const QByteArray& output)
{
    return convert::animation_format(output.toStdString(), std::nullopt);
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
    // Optional so that it can be built inside the try and still live for the export below.
    std::optional<convert::StereogramMaker> maker;
    try {
        // The recipe's size must be set, as it is dereferenced unchecked.
        maker.emplace(picture_settings(request.recipe, *request.recipe.size), request.recipe.pattern);
    } catch (const std::exception& error) {
        outcome.error = request.recipe.pattern
            ? file_error_message(QFile::decodeName(QByteArray::fromStdString(*request.recipe.pattern)), error)
            : QString::fromStdString(error.what());
        return outcome;
    }
    convert::AnimationExport job;
    for (const QByteArray& map : request.depth_maps)
        job.depth_maps.push_back(map.toStdString());
    // Needs an output name that is_animation_name accepts, since an empty format is dereferenced
    // here.
    job.format = *format_by_name(request.output);
    job.timing = {request.fps, request.loops};
    job.threads = convert::usable_cores();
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
    // Notes are joined by single spaces whatever the result was: "a" and "b" give "a b".
    for (const std::string& note : exported.notes)
        outcome.note += (outcome.note.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromStdString(note);
    return outcome;
}

} // namespace kovrel::studio

#include "studio/export_dialogs.h"

#include "convert/exporting.h"
#include "convert/parallel.h"
#include "convert/scene_depth.h"
#include "convert/settings.h"
#include "convert/stereogram.h"
#include "picture/animation.h"
#include "studio/export_names.h"
#include "studio/messages.h"
#include "studio/render_queue.h"
#include "studio/studio_session.h"
#include "studio/studio_settings.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <filesystem>
#include <functional>
#include <span>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

namespace kovrel::studio {
namespace {

const QString program_name = QStringLiteral("Kovrel Studio");

QString shown_name(const QByteArray& file)
{
    return QFile::decodeName(file);
}

// The format by the output's name: GIF for ".gif", WebP for ".webp", a video
// for its ending.
std::optional<convert::Format> animation_format_of(const QByteArray& output)
{
    return convert::animation_format(output.toStdString(), std::nullopt);
}

struct AnimationRequest {
    QList<QByteArray> depth_maps;  // the frames, in order
    int turntable = 0;             // a model's frames, turning once round
    Recipe recipe;                 // every option but the depth map; its size set
    picture::AnimationTiming timing;
    QByteArray output;  // an animation's name: .gif, .webp or a video's, in any case
};

// The frames a model's turntable is offered with: ten degrees a frame.
constexpr int default_turntable_frames = 36;

struct AnimationOutcome {
    bool written = false;
    bool cancelled = false;
    QString error;  // "NAME: TEXT (reason).", when it failed
    QString note;   // about the GIF's reduced colours, when they were
};

// Makes and saves the animation on the calling thread and as many more as
// there are cores. frame_done is called, from the calling thread, after
// each frame is encoded; stop is asked before each frame is begun. A
// stopped or failed export saves nothing: a file of the name stays as it
// was, and no temporary file is left.
AnimationOutcome export_animation(const AnimationRequest& request, const std::atomic<bool>& stop,
                                  const std::function<void(std::size_t frames_done)>& frame_done)
{
    AnimationOutcome outcome;
    std::optional<convert::StereogramMaker> maker;
    try {
        maker.emplace(animation_settings(request.recipe, *request.recipe.options.size), request.recipe.pattern);
    } catch (const std::exception& error) {
        outcome.error = request.recipe.pattern
            ? file_error_message(QFile::decodeName(QByteArray::fromStdString(*request.recipe.pattern)), error)
            : QString::fromStdString(error.what());
        return outcome;
    }
    convert::AnimationExport job;
    for (const QByteArray& map : request.depth_maps)
        job.depth_maps.push_back(map.toStdString());
    const convert::PictureSettings& options = request.recipe.options;
    if (options.model) {
        job.model = options.model;
        job.view = options.view ? convert::parse_view(*options.view).value_or(scene::View{}) : scene::View{};
        job.turntable = request.turntable;
    }
    job.format = *animation_format_of(request.output);
    job.timing = request.timing;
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
    for (const convert::Note& note : exported.notes)
        outcome.note += (outcome.note.isEmpty() ? QString() : QStringLiteral(" — ")) + note_text(note);
    return outcome;
}

// A save dialog's types: one for each format written, named by its
// `kind` ("%1 picture"), its name endings the table's, each with its main
// ending for a name typed without one.
QList<std::pair<QString, QString>> dialog_types(std::span<const convert::Format> formats,
                                                const std::function<QString(const QString&)>& kind)
{
    QList<std::pair<QString, QString>> types;
    for (const convert::Format format : formats) {
        QStringList patterns;
        const std::vector<std::string_view> extensions = convert::format_extensions(format);
        for (const std::string_view extension : extensions)
            patterns.append(QStringLiteral("*") + QString::fromLatin1(extension.data(), qsizetype(extension.size())));
        const QString name = QString::fromLatin1(convert::format_name(format));
        types.append({kind(name) + QStringLiteral(" (%1)").arg(patterns.join(QLatin1Char(' '))),
                      QString::fromLatin1(extensions.front().substr(1).data(), qsizetype(extensions.front().size() - 1))});
    }
    return types;
}

// The save dialogs, alike but for their title, name and types: a name typed
// without an extension gets the one of the type chosen.
QString chosen_file(QWidget* window, const QString& title, const char* name, const QString& folder,
                    const QString& suggested, const QList<std::pair<QString, QString>>& types)
{
    QFileDialog dialog(window, title, folder_for(folder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const auto& [filter, suffix] : types)
        filters.append(filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(types.front().second);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, types](const QString& filter) {
        for (const auto& [type, suffix] : types) {
            if (type == filter)
                dialog.setDefaultSuffix(suffix);
        }
    });
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

} // namespace

ExportDialogs::ExportDialogs(QWidget* window, StudioSession& session)
    : QObject(window), window_(window), session_(session)
{
}

void ExportDialogs::choose_export()
{
    if (!session_.wanted_recipe())
        return;
    const QString chosen =
        chosen_file(window_, tr("Export"), "exportDialog", folder_, suggested(QStringLiteral(".png")),
                    dialog_types(convert::picture_formats_written(),
                                 [](const QString& format) { return tr("%1 picture").arg(format); }));
    if (chosen.isEmpty())
        return;
    const QByteArray file = QFile::encodeName(chosen);
    if (may_replace(file))
        export_to(file);
}

void ExportDialogs::choose_animation_export()
{
    const std::optional<Recipe> recipe = session_.wanted_recipe();
    if (!recipe)
        return;
    // GIF and WebP, then the videos, each format's table giving its types.
    QList<std::pair<QString, QString>> types;
    for (const AnimationType& type : animation_types())
        types.append({type.filter, type.suffix});
    const QString chosen = chosen_file(window_, tr("Export Animation"), "exportAnimationDialog", folder_,
                                       suggested(QLatin1Char('.') + types.front().second), types);
    if (chosen.isEmpty())
        return;
    // A name of no animation is said, not given ".gif" besides its own.
    const QByteArray file = QFile::encodeName(chosen);
    if (const QString problem = animation_export_problem(file, animation_frames(*recipe)); !problem.isEmpty()) {
        QMessageBox::warning(window_, program_name, problem);
        return;
    }
    if (may_replace(file))
        export_animation_to(file);
}

QString ExportDialogs::suggested(const QString& extension) const
{
    const QList<QByteArray>& maps = session_.depth_maps();
    return maps.isEmpty() ? QString() : suggested_export_name(maps.front(), folder_for(folder_), extension);
}

bool ExportDialogs::export_to(const QByteArray& file)
{
    if (!session_.wanted_recipe())
        return false;
    // Refused as kovrel-convert refuses it: a picture's bytes under another
    // format's name would mislead.
    if (const auto problem = convert::picture_name_problem(file.toStdString())) {
        QMessageBox::warning(window_, program_name, tr("Not exported: %1.").arg(QString::fromStdString(*problem)));
        return false;
    }
    folder_ = QFileInfo(shown_name(file)).absolutePath();
    if (session_.preview_is_current()) {
        write_export(file);
        return true;
    }
    pending_export_ = file;
    return true;
}

void ExportDialogs::write_export(const QByteArray& file)
{
    const std::string name = file.toStdString();
    try {
        // The converter's own choice of format, writer and safe save.
        convert::export_picture(name, *session_.shown()->picture, convert::picture_format(name, std::nullopt));
        emit said(tr("Exported %1").arg(shown_name(file)));
    } catch (const std::exception& error) {
        QMessageBox::warning(window_, program_name, file_error_message(shown_name(file), error));
    }
}

int ExportDialogs::animation_frames(const Recipe& recipe) const
{
    // A model's frames are its turntable's, asked for at the export when the
    // panel gives none.
    if (recipe.options.model)
        return recipe.options.turntable.value_or(default_turntable_frames);
    return session_.frame_count();
}

void ExportDialogs::export_animation_to(const QByteArray& file)
{
    const std::optional<Recipe> recipe = session_.wanted_recipe();
    if (!recipe)
        return;
    if (const QString problem = animation_export_problem(file, animation_frames(*recipe)); !problem.isEmpty()) {
        QMessageBox::warning(window_, program_name, problem);
        emit animation_export_ended();
        return;
    }
    folder_ = QFileInfo(shown_name(file)).absolutePath();
    AnimationRequest request;
    request.depth_maps = session_.depth_maps();
    request.recipe = *recipe;
    // "As the depth map": the size every frame is shown at, once one is.
    if (!recipe->options.size && session_.preview_is_current())
        request.recipe.options.size =
            stereo::OutputSize{session_.shown()->picture->width(), session_.shown()->picture->height()};
    if (!request.recipe.options.size) {
        // The size is not known before a picture is: once one is shown, go on.
        pending_animation_export_ = file;
        return;
    }
    request.timing = {recipe->options.fps.value_or(picture::default_fps), recipe->options.loop_count.value_or(0)};
    request.output = file;
    if (recipe->options.model) {
        // A model's animation is its turntable: the frames the panel says,
        // or as many as the user gives now.
        request.turntable = recipe->options.turntable.value_or(0);
        if (request.turntable == 0) {
            bool given = false;
            request.turntable = QInputDialog::getInt(window_, tr("Export Animation"), tr("Turntable frames:"),
                                                     default_turntable_frames, 1, convert::max_turntable_frames, 1,
                                                     &given);
            if (!given)
                return;
        }
    }
    const int frame_count = recipe->options.model ? request.turntable : session_.frame_count();

    auto* progress = new QProgressDialog(tr("Exporting the animation…"), tr("Cancel"), 0, frame_count, window_);
    progress->setWindowTitle(program_name);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    connect(progress, &QProgressDialog::canceled, this, [stop] { *stop = true; });
    auto* watcher = new QFutureWatcher<AnimationOutcome>(this);
    connect(watcher, &QFutureWatcher<AnimationOutcome>::finished, this, [this, watcher, progress, file] {
        const AnimationOutcome outcome = watcher->result();
        watcher->deleteLater();
        // Hidden, not closed: closing a progress window counts as Cancel.
        progress->hide();
        progress->deleteLater();
        if (!outcome.error.isEmpty())
            QMessageBox::warning(window_, program_name, outcome.error);
        else if (outcome.cancelled)
            emit said(tr("Animation export cancelled"));
        else
            // Where it went first; a note about its colours after it, never instead.
            emit said(tr("Animation exported to %1").arg(shown_name(file))
                      + (outcome.note.isEmpty() ? QString() : QStringLiteral(" — ") + outcome.note));
        emit animation_export_ended();
    });
    QPointer<QProgressDialog> shown_progress(progress);
    watcher->setFuture(QtConcurrent::run([request, stop, shown_progress] {
        return export_animation(request, *stop, [shown_progress](std::size_t done) {
            QMetaObject::invokeMethod(qApp, [shown_progress, done] {
                if (shown_progress)
                    shown_progress->setValue(int(done));
            }, Qt::QueuedConnection);
        });
    }));
}

void ExportDialogs::picture_shown()
{
    if (pending_export_) {
        const QByteArray file = *pending_export_;
        pending_export_.reset();
        write_export(file);
    }
    if (pending_animation_export_) {
        const QByteArray file = *pending_animation_export_;
        pending_animation_export_.reset();
        export_animation_to(file);
    }
}

void ExportDialogs::picture_failed()
{
    pending_export_.reset();
    pending_animation_export_.reset();
}

bool ExportDialogs::may_replace(const QByteArray& file)
{
    // Whatever is there counts, a link that leads nowhere included; a
    // folder is refused by the save itself.
    std::error_code unknown;
    const auto status = std::filesystem::symlink_status(std::filesystem::path(file.toStdString()), unknown);
    if (unknown || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return true;
    // The question Qt's save dialog asks itself, in its words, so that the
    // translation Qt brings gives it in the user's language.
    QMessageBox question(QMessageBox::Warning, QCoreApplication::translate("QFileDialog", "Save As"),
                         QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(shown_name(file)).fileName()),
                         QMessageBox::Yes | QMessageBox::No, window_);
    question.setTextFormat(Qt::PlainText);  // a name may hold anything
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

} // namespace kovrel::studio

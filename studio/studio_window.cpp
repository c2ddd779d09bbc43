/*
 * Joins the studio's main window to the session that holds the open files and renders them, the
 * options panel, the preview and the export dialogs. A change in the panel goes to the session,
 * which asks for a render; the outcome comes back as rendered, failed or nothing_to_render and is
 * put in the preview, the panel and the status bar. Files go to the session first, and
 * update_files then copies its names and frame count to the panel and the title. settings_ is read
 * once in the constructor and written in closeEvent, where current_settings replaces its stale
 * members with the live values.
 */
#include "studio/studio_window.h"

#include "scene/model.h"

#include "studio/converter_command.h"
#include "studio/export_dialogs.h"
#include "studio/far_plane.h"
#include "studio/how_to_view_dialog.h"
#include "studio/messages.h"
#include "studio/picture_types.h"
#include "studio/preview_view.h"
#include "studio/studio_command_line.h"
#include "studio/studio_session.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>
#include <utility>

#ifndef KOVREL_VERSION
// Has to be a string literal when the build defines it, since about() wraps it in QStringLiteral.
#define KOVREL_VERSION "unknown"
#endif

namespace kovrel::studio {
namespace {

const QString program_name = QStringLiteral("Kovrel Studio");

// File names travel through the studio as bytes and are decoded only for display and for
// QFileInfo. Decoding can lose bytes that are not valid in the file system's encoding, so pass the
// bytes, not this text, to the session.
QString shown_name(const QByteArray& file)
{
    return QFile::decodeName(file);
}

} // namespace

// The order matters. The session comes before the export dialogs that take it, and make_menus
// needs exports_ and preview_ as receivers. The signals are connected before the settings are
// applied, because set_options below already renders and may emit nothing_to_render at once;
// show_nothing then uses the panel and the menu actions, which must exist by then.
StudioWindow::StudioWindow(QWidget* parent, const std::optional<convert::PictureSettings>& options)
    : QMainWindow(parent)
{
    session_ = new StudioSession(this);
    exports_ = new ExportDialogs(this, *session_);
    preview_ = new PreviewView(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setAccessibleName(tr("Preview"));
    preview_->set_placeholder(tr("Open a depth map, or drop one here."));
    connect(preview_, &PreviewView::files_dropped, this, &StudioWindow::open_dropped);
    // Dragging on the preview turns a model: half a degree a pixel.
    connect(preview_, &PreviewView::dragged, this, [this](int dx, int dy) { panel_->turn_view(dx / 2, dy / 2); });
    panel_ = new OptionsPanel(this);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview_, 1);
    layout->addWidget(panel_);
    setCentralWidget(central);
    make_menus();
    statusBar();

    // The session gets the options before update_enabled runs, as that asks the session whether a
    // recipe is wanted and whether it animates, and both answers depend on the options.
    connect(panel_, &OptionsPanel::changed, this, [this] {
        session_->set_options(panel_->values());
        update_enabled();
    });
    // The title follows the frame because the frames can come from different files.
    connect(panel_, &OptionsPanel::frame_changed, this, [this] {
        session_->set_frame(panel_->frame());
        update_title();
    });
    connect(panel_, &OptionsPanel::open_depth_maps_asked, this, &StudioWindow::choose_depth_maps);
    connect(panel_, &OptionsPanel::open_pattern_asked, this, &StudioWindow::choose_pattern);
    connect(panel_, &OptionsPanel::open_model_asked, this, &StudioWindow::choose_model);
    connect(panel_, &OptionsPanel::export_asked, exports_, &ExportDialogs::choose_export);
    connect(panel_, &OptionsPanel::export_animation_asked, exports_, &ExportDialogs::choose_animation_export);
    connect(panel_, &OptionsPanel::pattern_dropped, this, &StudioWindow::open_pattern);
    connect(panel_, &OptionsPanel::said, this, [this](const QString& text) {
        // Kept for the status bar's next word, which the render that
        // follows would otherwise put in its place.
        notice_ = text;
        statusBar()->showMessage(text);
    });
    connect(session_, &StudioSession::rendered, this, &StudioWindow::show_rendered);
    connect(session_, &StudioSession::failed, this, &StudioWindow::show_failure);
    connect(session_, &StudioSession::nothing_to_render, this, &StudioWindow::show_nothing);
    connect(session_, &StudioSession::files_changed, this, &StudioWindow::update_files);
    connect(exports_, &ExportDialogs::said, this, [this](const QString& text) { statusBar()->showMessage(text); });
    connect(exports_, &ExportDialogs::animation_export_ended, this, &StudioWindow::animation_export_ended);

    // A QSettings made without arguments finds its store by the organization and application names
    // set on QCoreApplication, so these must be set before the window is made. closeEvent opens
    // the same store the same way.
    QSettings stored;
    settings_ = load_settings(stored);
    if (options)
        settings_.picture = over_kept(settings_.picture, *options);
    panel_->set_seed(settings_.seed);
    panel_->set_values(settings_.picture);
    // Takes the options back from the panel instead of from settings_.picture, so that the session
    // starts with exactly what the controls hold.
    session_->set_options(panel_->values());
    // Not open_pattern: that would clear the random dots seed just set and count as a file opened.
    // keep_pattern also makes this the pattern to go back to when a newly chosen one fails.
    session_->keep_pattern(settings_.pattern);
    exports_->set_folder(settings_.export_folder);
    update_files();
    update_recent_menu();
    if (settings_.geometry.isEmpty() || !restoreGeometry(settings_.geometry)) {
        // A sensible size on a 1280 x 800 screen: most of it, the panel
        // beside a large preview.
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
        // On an available area of 1280 x 800 this gives 1152 x 720, nine tenths of each side; on
        // 1920 x 1080 nine tenths would be 1728 x 972, so the limits of 1180 x 720 apply.
        resize(std::min(1180, screen.width() * 9 / 10), std::min(720, screen.height() * 9 / 10));
    }
}

StudioWindow::~StudioWindow() = default;

// Called once, from the constructor. The actions are kept in members because update_enabled and
// the full screen methods change their state later.
void StudioWindow::make_menus()
{
    file_menu_ = menuBar()->addMenu(tr("&File"));
    open_map_action_ = file_menu_->addAction(tr("&Open Depth Map…"), QKeySequence(QStringLiteral("Ctrl+O")), this,
                                             &StudioWindow::choose_depth_maps);
    open_pattern_action_ = file_menu_->addAction(tr("Open &Pattern…"), QKeySequence(QStringLiteral("Ctrl+Shift+O")), this,
                                                 &StudioWindow::choose_pattern);
    recent_menu_ = file_menu_->addMenu(tr("Open &Recent"));
    file_menu_->addSeparator();
    export_action_ = file_menu_->addAction(tr("&Export…"), QKeySequence(QStringLiteral("Ctrl+S")), exports_,
                                           &ExportDialogs::choose_export);
    export_animation_action_ = file_menu_->addAction(tr("Export &Animation…"), QKeySequence(QStringLiteral("Ctrl+Shift+S")),
                                                     exports_, &ExportDialogs::choose_animation_export);
    copy_command_action_ = file_menu_->addAction(tr("Copy &Command Line"), QKeySequence(QStringLiteral("Ctrl+Shift+C")),
                                                 this, &StudioWindow::copy_command_line);
    copy_command_action_->setObjectName(QStringLiteral("copyCommandLine"));
    file_menu_->addSeparator();
    // Quitting closes the window, so closeEvent saves the settings on this way out too.
    quit_action_ = file_menu_->addAction(tr("&Quit"), QKeySequence(QStringLiteral("Ctrl+Q")), this, &QWidget::close);

    view_menu_ = menuBar()->addMenu(tr("&View"));
    fit_action_ = view_menu_->addAction(tr("&Fit to Window"), QKeySequence(QStringLiteral("Ctrl+0")), preview_,
                                        &PreviewView::fit_to_window);
    actual_size_action_ = view_menu_->addAction(tr("&Actual Size"), QKeySequence(QStringLiteral("Ctrl+1")), preview_,
                                                &PreviewView::actual_size);
    zoom_in_action_ = view_menu_->addAction(tr("Zoom &In"), preview_, &PreviewView::zoom_in);
    // Two shortcuts, as on many keyboards plus is the shifted equals key, and Ctrl+= zooms in
    // without Shift.
    zoom_in_action_->setShortcuts({QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    zoom_out_action_ = view_menu_->addAction(tr("Zoom &Out"), QKeySequence(QStringLiteral("Ctrl+-")), preview_,
                                             &PreviewView::zoom_out);
    view_menu_->addSeparator();
    full_screen_action_ = view_menu_->addAction(tr("F&ull Screen"), QKeySequence(QStringLiteral("F11")), this,
                                                &StudioWindow::toggle_full_screen);
    full_screen_action_->setCheckable(true);
    // Esc leaves full screen; an action of the window, so that it works
    // while the menu bar is hidden.
    leave_full_screen_action_ = new QAction(this);
    leave_full_screen_action_->setShortcut(QKeySequence(Qt::Key_Escape));
    // Enabled only while in full screen, so that Esc is not taken from other widgets the rest of
    // the time.
    leave_full_screen_action_->setEnabled(false);
    connect(leave_full_screen_action_, &QAction::triggered, this, &StudioWindow::leave_full_screen);
    addAction(leave_full_screen_action_);
    for (QAction* action : {fit_action_, actual_size_action_, zoom_in_action_, zoom_out_action_, full_screen_action_,
                            export_action_, export_animation_action_, copy_command_action_, open_map_action_, open_pattern_action_,
                            quit_action_})
        addAction(action);  // their shortcuts work with the menu bar hidden too

    help_menu_ = menuBar()->addMenu(tr("&Help"));
    how_to_view_action_ = help_menu_->addAction(tr("&How to View"), this, [this] {
        HowToViewDialog dialog(this);
        dialog.exec();
    });
    how_to_view_action_->setObjectName(QStringLiteral("howToView"));
    about_action_ = help_menu_->addAction(tr("&About Kovrel Studio"), this, &StudioWindow::about);
}

const QList<QByteArray>& StudioWindow::depth_maps() const
{
    return session_->depth_maps();
}

const QByteArray& StudioWindow::pattern() const
{
    return session_->pattern();
}

// Starts from settings_ for the members kept up to date there, the open folder and the recent
// files. The picture options, seed, pattern, export folder and geometry in settings_ date from the
// start, so each is read from its present owner. A new setting needs its live value copied here,
// or closing saves the old one.
StudioSettings StudioWindow::current_settings() const
{
    StudioSettings values = settings_;
    values.picture = panel_->values();
    values.seed = panel_->seed();
    values.pattern = session_->pattern();
    values.export_folder = exports_->folder();
    values.geometry = saveGeometry();
    return values;
}

std::optional<Recipe> StudioWindow::wanted_recipe() const
{
    return session_->wanted_recipe();
}

const std::optional<Rendered>& StudioWindow::shown() const
{
    return session_->shown();
}

bool StudioWindow::preview_is_current() const
{
    return session_->preview_is_current();
}

bool StudioWindow::export_to(const QByteArray& file)
{
    return exports_->export_to(file);
}

void StudioWindow::export_animation_to(const QByteArray& file)
{
    exports_->export_animation_to(file);
}

// Run after each change of options, files or shown picture. Exporting depends on the recipe
// wanted, copying the command on the picture already shown. With a pattern, a single picture file
// can be exported but not animated, while one video of 40 frames allows both: frames count here,
// not files. A model animates with a single frame or none.
void StudioWindow::update_enabled()
{
    const bool can_export = session_->wanted_recipe().has_value();
    // An animation is of two frames at least: a video's frames count.
    const bool sequence = session_->animates();
    panel_->set_export_enabled(can_export, can_export && sequence);
    export_action_->setEnabled(can_export);
    export_animation_action_->setEnabled(can_export && sequence);
    // A command writes a picture file's stereogram; a video's frame has
    // none of its own (the converter writes all of a video's frames).
    copy_command_action_->setEnabled(session_->shown().has_value() && !session_->shown()->recipe.video_frame);
}

void StudioWindow::update_title()
{
    // Set whole: Qt's own title for a file path would join with an em dash.
    const QByteArray file = session_->frame_file();
    // No depth map is open, which is also so when text or a model alone gives the depth.
    if (file.isEmpty()) {
        setWindowTitle(program_name);
        return;
    }
    setWindowTitle(QFileInfo(shown_name(file)).fileName() + QStringLiteral(" \u2013 ") + program_name);
}

// The files of the session, shown in the panel and the title.
void StudioWindow::update_files()
{
    const QByteArray& pattern = session_->pattern();
    panel_->set_pattern_name(pattern.isEmpty() ? tr("No pattern") : QFileInfo(shown_name(pattern)).fileName());
    const QList<QByteArray>& maps = session_->depth_maps();
    // Three files opened with a.png first read "a.png and 2 more".
    panel_->set_depth_map_name(maps.isEmpty()       ? tr("No depth map")
                               : maps.size() == 1 ? QFileInfo(shown_name(maps.front())).fileName()
                                                  : tr("%1 and %2 more").arg(QFileInfo(shown_name(maps.front())).fileName())
                                                        .arg(maps.size() - 1));
    panel_->set_frames(session_->frame_count(), session_->frame());
    update_enabled();
    update_title();
}

// Rebuilds the whole menu from settings_.recent_files; clear() deletes the old actions the menu
// owns, and their connections with them.
void StudioWindow::update_recent_menu()
{
    recent_menu_->clear();
    for (const RecentEntry& entry : settings_.recent_files.entries()) {
        QAction* action = recent_menu_->addAction(recent_entry_label(entry));
        // The entry is captured by copy, since the list it came from can change while the action
        // lives.
        connect(action, &QAction::triggered, this, [this, entry] { open_depth_maps(entry); });
    }
    recent_menu_->setEnabled(!settings_.recent_files.empty());
}

// The session has forgotten its shown picture before this is called, so update_enabled also turns
// Copy Command Line off. With depth maps open the placeholder asks for a pattern, as wanted_recipe
// needs one or random dots.
void StudioWindow::show_nothing()
{
    update_enabled();
    preview_->set_image({});
    preview_->set_placeholder(session_->depth_maps().isEmpty() ? tr("Open a depth map, or drop one here.")
                                                               : tr("Open a pattern, or tick Random dots."));
}

// Receives only the latest request's picture, since the session drops older ones. That is why the
// session's present depth maps and pattern can be taken here as the ones the result belongs to.
void StudioWindow::show_rendered(const Rendered& result)
{
    panel_->show_size({result.picture->width(), result.picture->height()});
    preview_->set_image(result.image);
    // The comparison keeps a file that failed out of the recent list. If a.png is shown and b.png
    // fails, the session goes back to a.png and renders it; that picture arrives here with b.png
    // still unproven, and the two lists differ. After a refused size the depth maps stay open, so
    // a later picture at another size still adds them.
    if (unproven_depth_maps_ && *unproven_depth_maps_ == session_->depth_maps()) {
        settings_.recent_files.add(*unproven_depth_maps_);
        unproven_depth_maps_.reset();
        update_recent_menu();
    }
    const stereo::OutputSize shown_size{result.picture->width(), result.picture->height()};
    QStringList said;
    // Taking the notice empties it, so it heads one status line only. A failed render leaves it
    // waiting for the next picture.
    if (!notice_.isEmpty())
        said.append(std::exchange(notice_, QString()));  // a width brought within its bounds, say
    said.append(tr("%1 × %2 pixels").arg(shown_size.width).arg(shown_size.height));
    // At the pixels per inch chosen, or the screen's own.
    const double screen_dpi = screen() != nullptr ? screen()->physicalDotsPerInch() : 96.0;
    if (const auto far = far_plane(shown_size, result.recipe.options.symmetric, result.recipe.options.dpi, screen_dpi))
        said.append(far_plane_text(*far));
    if (result.pattern_fit)
        said.append(pattern_fit_text(QFileInfo(shown_name(session_->pattern())).fileName(), *result.pattern_fit));
    for (const convert::Note& note : result.notes)
        said.append(note_text(note));  // an animation's first frame, say
    statusBar()->showMessage(said.join(QStringLiteral(" — ")));
    update_enabled();
    emit picture_shown();
    exports_->picture_shown();
}

void StudioWindow::show_failure(const RenderFailure& failure)
{
    // Told before the warning below, which does not return until it is dismissed.
    exports_->picture_failed();
    if (failure.concern == RenderFailure::Concern::size) {
        // A size the controls allow but the converter refuses (too many
        // pixels): said where the size is shown, the picture kept.
        statusBar()->showMessage(failure.message);
        return;
    }
    // The box runs its own event loop inside the session's failed signal. The session has already
    // gone back to its earlier files, but files_changed and the render that may follow come only
    // once the box is closed.
    QMessageBox::warning(this, program_name, failure.message);
}

// All ways of opening depth maps end here: the dialog, a drop and the recent menu. An empty list,
// as from a cancelled dialog, changes nothing.
void StudioWindow::open_depth_maps(const QList<QByteArray>& files)
{
    if (files.isEmpty())
        return;
    // Recent once a picture of them is shown.
    unproven_depth_maps_ = files;
    settings_.open_folder = QFileInfo(shown_name(files.front())).absolutePath();
    session_->open_depth_maps(files);
    update_files();
}

// Both the panel and the session must let go of random dots. The session clears the seed in its
// own options, but the panel's next change replaces those options whole, so a panel still set to
// random dots would bring them back over the pattern.
void StudioWindow::open_pattern(const QByteArray& file)
{
    if (file.isEmpty())
        return;
    settings_.open_folder = QFileInfo(shown_name(file)).absolutePath();
    // A pattern chosen is the one wanted: random dots give way to it.
    panel_->use_pattern();
    session_->open_pattern(file);
    update_files();
}

// Works from the picture shown, not the recipe wanted, so the command matches what is on screen
// even while a newer render is under way. The picture's width and height go along because the
// recipe may hold no size of its own.
void StudioWindow::copy_command_line()
{
    const std::optional<Rendered>& shown = session_->shown();
    if (!shown)
        return;
    const std::string command =
        converter_command(shown->recipe, {shown->picture->width(), shown->picture->height()});
    QGuiApplication::clipboard()->setText(QString::fromStdString(command));
    statusBar()->showMessage(tr("Copied the kovrel-convert command that writes this picture"));
}

// Qt's file dialogs take ";;" as the separator between filters.
QString StudioWindow::picture_filter() const
{
    return tr("Pictures (%1)").arg(read_picture_patterns()) + QStringLiteral(";;") + tr("All files (*)");
}

void StudioWindow::choose_depth_maps()
{
    // Pictures and depth videos together: a video beside pictures is frames among theirs.
    const QString filter = tr("Pictures and videos (%1)").arg(read_picture_patterns() + QLatin1Char(' ')
                                                              + read_video_patterns())
        + QStringLiteral(";;") + picture_filter();
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Open Depth Map"),
                                                            folder_for(settings_.open_folder), filter);
    QList<QByteArray> names;
    for (const QString& file : files)
        names.append(QFile::encodeName(file));
    // A cancelled dialog gives an empty list, which open_depth_maps ignores.
    open_depth_maps(names);
}

void StudioWindow::choose_pattern()
{
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Open Pattern"), folder_for(settings_.open_folder), picture_filter());
    if (!file.isEmpty())
        open_pattern(QFile::encodeName(file));
}

// A model is one of the picture options, not a file of the session, so it is handed to the panel.
// The filter is built from scene::model_formats, whose extensions carry no dot.
void StudioWindow::choose_model()
{
    QStringList patterns;
    for (const scene::ModelFormat& format : scene::model_formats)
        patterns << QStringLiteral("*.") + QString::fromLatin1(format.extension);
    const QString file = QFileDialog::getOpenFileName(this, tr("Open Model"), folder_for(settings_.open_folder),
                                                      tr("3-D models (%1)").arg(patterns.join(' '))
                                                          + QStringLiteral(";;") + tr("All files (*)"));
    if (!file.isEmpty())
        panel_->set_model(QFile::encodeName(file));
}

// Only a file dropped alone can be taken as a model; among several, a model file goes to the
// session as a depth map like the rest.
void StudioWindow::open_dropped(const QList<QByteArray>& files)
{
    if (files.size() == 1) {
        // suffix() is what follows the last dot, in lower case here, so "cup.v2.ABC" is compared
        // as "abc".
        const QString suffix = QFileInfo(shown_name(files.front())).suffix().toLower();
        bool model = false;
        for (const scene::ModelFormat& format : scene::model_formats)
            model = model || suffix == QString::fromLatin1(format.extension);
        if (model) {
            panel_->set_model(files.front());
            return;
        }
    }
    open_depth_maps(files);
}

// Hides all but the preview. The shortcuts go on working because make_menus added the actions to
// the window itself.
void StudioWindow::toggle_full_screen()
{
    if (isFullScreen()) {
        leave_full_screen();
        return;
    }
    panel_->hide();
    menuBar()->hide();
    statusBar()->hide();
    showFullScreen();
    // setChecked does not emit triggered, so this cannot call toggle_full_screen again. It is set
    // outright so that the check mark follows the window's state, not the number of clicks.
    full_screen_action_->setChecked(true);
    leave_full_screen_action_->setEnabled(true);
}

// Reached by Esc or from toggle_full_screen, and undoes each step taken there. Anything more
// hidden on entering has to be shown again here.
void StudioWindow::leave_full_screen()
{
    if (!isFullScreen())
        return;
    showNormal();
    panel_->show();
    menuBar()->show();
    statusBar()->show();
    full_screen_action_->setChecked(false);
    leave_full_screen_action_->setEnabled(false);
}

void StudioWindow::about()
{
    QMessageBox::about(this, tr("About Kovrel Studio"),
                       tr("Kovrel Studio %1\n\nSingle-image stereograms from depth maps, with a live preview.")
                           .arg(QStringLiteral(KOVREL_VERSION)));
}

// The one place the settings are written. The geometry is read while the window still stands,
// before the base class handles the event.
void StudioWindow::closeEvent(QCloseEvent* event)
{
    QSettings stored;
    save_settings(stored, current_settings());
    QMainWindow::closeEvent(event);
}

} // namespace kovrel::studio

#include "studio/studio_window.h"

#include "studio/animation_job.h"
#include "studio/export_names.h"
#include "studio/how_to_view_dialog.h"
#include "studio/preview_view.h"
#include "convert/exporting.h"
#include "studio/picture_types.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <filesystem>
#include <system_error>
#include <memory>
#include <utility>

#ifndef KOVREL_VERSION
#define KOVREL_VERSION "unknown"
#endif

namespace kovrel::studio {
namespace {

const QString program_name = QStringLiteral("Kovrel Studio");
QString shown_name(const QByteArray& file)
{
    return QFile::decodeName(file);
}

// A visible text as an accessible name: its mnemonic's "&" left out.
QString without_mnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QSpinBox* spin_box(Bounds bounds, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(bounds.min, bounds.max);
    box->setKeyboardTracking(false);
    return box;
}

// A label for a control, the control's accessible name its text.
QLabel* label_for(const QString& text, QWidget* control, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    control->setAccessibleName(without_mnemonic(text));
    return label;
}

} // namespace

std::optional<stereo::OutputSize> size_of_choice(SizeChoice choice)
{
    switch (choice) {
    case SizeChoice::vga:
        return stereo::OutputSize{640, 480};
    case SizeChoice::full_hd:
        return stereo::OutputSize{1920, 1080};
    case SizeChoice::qhd:
        return stereo::OutputSize{2560, 1440};
    case SizeChoice::uhd:
        return stereo::OutputSize{3840, 2160};
    case SizeChoice::a4_landscape:
        return stereo::OutputSize{3508, 2480};
    case SizeChoice::as_map:
    case SizeChoice::custom:
        break;
    }
    return std::nullopt;
}

StudioWindow::StudioWindow(QWidget* parent) : QMainWindow(parent)
{
    preview_ = new PreviewView(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setAccessibleName(tr("Preview"));
    preview_->set_placeholder(tr("Open a depth map, or drop one here."));
    connect(preview_, &PreviewView::files_dropped, this, &StudioWindow::open_depth_maps);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview_, 1);
    layout->addWidget(make_panel());
    setCentralWidget(central);
    make_menus();
    statusBar();

    connect(&queue_, &RenderQueue::rendered, this, &StudioWindow::show_rendered);
    connect(&queue_, &RenderQueue::failed, this, &StudioWindow::show_failure);

    QSettings stored;
    apply_settings(load_settings(stored));
    if (settings_.geometry.isEmpty() || !restoreGeometry(settings_.geometry)) {
        // A sensible size on a 1280 x 800 screen: most of it, the panel
        // beside a large preview.
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
        resize(std::min(1180, screen.width() * 9 / 10), std::min(720, screen.height() * 9 / 10));
    }
    update_title();
    update_enabled();
}

StudioWindow::~StudioWindow() = default;

QWidget* StudioWindow::make_panel()
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);

    files_group_ = new QGroupBox(tr("Files"), panel);
    auto* files = new QVBoxLayout(files_group_);
    open_map_button_ = new QPushButton(tr("Open Depth Map…"), files_group_);
    open_pattern_button_ = new QPushButton(tr("Open Pattern…"), files_group_);
    pattern_name_ = new QLabel(files_group_);
    pattern_name_->setWordWrap(true);
    frame_slider_ = new QSlider(Qt::Horizontal, files_group_);
    frame_slider_->setRange(0, 0);
    frame_label_ = label_for(tr("Frame"), frame_slider_, files_group_);
    files->addWidget(open_map_button_);
    files->addWidget(open_pattern_button_);
    files->addWidget(pattern_name_);
    files->addWidget(frame_label_);
    files->addWidget(frame_slider_);
    export_button_ = new QPushButton(tr("Export…"), files_group_);
    export_animation_button_ = new QPushButton(tr("Export Animation…"), files_group_);
    files->addWidget(export_button_);
    files->addWidget(export_animation_button_);
    connect(export_button_, &QPushButton::clicked, this, &StudioWindow::choose_export);
    connect(export_animation_button_, &QPushButton::clicked, this, &StudioWindow::choose_animation_export);
    // A picture dropped on the pattern's part of the panel is the pattern.
    files_group_->setAcceptDrops(true);
    files_group_->installEventFilter(this);
    connect(open_map_button_, &QPushButton::clicked, this, &StudioWindow::choose_depth_maps);
    connect(open_pattern_button_, &QPushButton::clicked, this, &StudioWindow::choose_pattern);
    connect(frame_slider_, &QSlider::valueChanged, this, &StudioWindow::options_changed);

    depth_group_ = new QGroupBox(tr("Depth"), panel);
    auto* depth = new QVBoxLayout(depth_group_);
    invert_ = new QCheckBox(tr("Invert depth"), depth_group_);
    invert_->setToolTip(tr("Near is dark instead of light. Turns a wall-eyed stereogram into a cross-eyed one."));
    smooth_ = new QCheckBox(tr("Smooth depth"), depth_group_);
    smooth_->setToolTip(tr("Separations from the whole sample, not its 16 levels."));
    stretch_ = new QCheckBox(tr("Stretch"), depth_group_);
    stretch_->setToolTip(tr("Stretch the depth map over the whole picture. Off: its aspect is kept, with far margins."));
    depth->addWidget(invert_);
    depth->addWidget(smooth_);
    depth->addWidget(stretch_);

    pattern_group_ = new QGroupBox(tr("Pattern"), panel);
    auto* pattern = new QFormLayout(pattern_group_);
    random_dots_ = new QCheckBox(tr("Random dots"), pattern_group_);
    seed_ = spin_box(seed_bounds, pattern_group_);
    seed_label_ = label_for(tr("Seed"), seed_, pattern_group_);
    scale_pattern_ = new QCheckBox(tr("Scale pattern"), pattern_group_);
    pattern->addRow(random_dots_);
    pattern->addRow(seed_label_, seed_);
    pattern->addRow(scale_pattern_);

    size_group_ = new QGroupBox(tr("Size"), panel);
    auto* size = new QFormLayout(size_group_);
    size_ = new QComboBox(size_group_);
    size_->addItem(tr("As the depth map"), int(SizeChoice::as_map));
    size_->addItem(QStringLiteral("640 × 480"), int(SizeChoice::vga));
    size_->addItem(QStringLiteral("1920 × 1080"), int(SizeChoice::full_hd));
    size_->addItem(QStringLiteral("2560 × 1440"), int(SizeChoice::qhd));
    size_->addItem(QStringLiteral("3840 × 2160"), int(SizeChoice::uhd));
    size_->addItem(tr("A4 landscape, 300 dpi"), int(SizeChoice::a4_landscape));
    size_->addItem(tr("Custom"), int(SizeChoice::custom));
    size_label_ = label_for(tr("Size"), size_, size_group_);
    width_ = spin_box({stereo::min_output_width, stereo::max_output_width}, size_group_);
    width_label_ = label_for(tr("Width"), width_, size_group_);
    height_ = spin_box({stereo::min_output_height, stereo::max_output_height}, size_group_);
    height_label_ = label_for(tr("Height"), height_, size_group_);
    size->addRow(size_label_, size_);
    size->addRow(width_label_, width_);
    size->addRow(height_label_, height_);

    symmetric_group_ = new QGroupBox(tr("Symmetric"), panel);
    auto* symmetric = new QFormLayout(symmetric_group_);
    symmetric_ = new QCheckBox(tr("Symmetric rendering"), symmetric_group_);
    oversampling_ = spin_box(oversampling_bounds, symmetric_group_);
    oversampling_label_ = label_for(tr("Oversampling"), oversampling_, symmetric_group_);
    ppi_ = spin_box({0, ppi_bounds.max}, symmetric_group_);
    ppi_->setSpecialValueText(tr("by width"));
    // 0 is "by width"; between it and the least density there is nothing:
    // a step up from 0 goes to the least, a step down from it to 0.
    connect(ppi_, &QSpinBox::valueChanged, this, [this](int value) {
        if (value > 0 && value < ppi_bounds.min)
            ppi_->setValue(value < ppi_last_ ? 0 : ppi_bounds.min);
        ppi_last_ = ppi_->value();
    });
    ppi_label_ = label_for(tr("Pixels per inch"), ppi_, symmetric_group_);
    convergence_dots_ = new QCheckBox(tr("Convergence dots"), symmetric_group_);
    symmetric->addRow(symmetric_);
    symmetric->addRow(oversampling_label_, oversampling_);
    symmetric->addRow(ppi_label_, ppi_);
    symmetric->addRow(convergence_dots_);

    animation_group_ = new QGroupBox(tr("Animation"), panel);
    auto* animation = new QFormLayout(animation_group_);
    fps_ = spin_box(fps_bounds, animation_group_);
    fps_label_ = label_for(tr("Frames per second"), fps_, animation_group_);
    loops_ = spin_box(loop_bounds, animation_group_);
    loops_->setSpecialValueText(tr("for ever"));
    loops_label_ = label_for(tr("Loops"), loops_, animation_group_);
    animation->addRow(fps_label_, fps_);
    animation->addRow(loops_label_, loops_);


    for (QWidget* group : {static_cast<QWidget*>(files_group_), static_cast<QWidget*>(depth_group_),
                           static_cast<QWidget*>(pattern_group_), static_cast<QWidget*>(size_group_),
                           static_cast<QWidget*>(symmetric_group_), static_cast<QWidget*>(animation_group_)})
        column->addWidget(group);
    column->addStretch(1);

    for (QCheckBox* box : {invert_, smooth_, stretch_, random_dots_, scale_pattern_, symmetric_, convergence_dots_})
        connect(box, &QCheckBox::toggled, this, &StudioWindow::options_changed);
    for (QSpinBox* box : {seed_, width_, height_, oversampling_, ppi_})
        connect(box, &QSpinBox::valueChanged, this, &StudioWindow::options_changed);
    connect(size_, &QComboBox::currentIndexChanged, this, &StudioWindow::options_changed);

    // Named, so that a test or a script finds each control as a user does.
    const std::pair<QWidget*, const char*> names[] = {
        {open_map_button_, "openDepthMap"}, {open_pattern_button_, "openPattern"}, {frame_slider_, "frame"},
        {invert_, "invert"}, {smooth_, "smooth"}, {stretch_, "stretch"}, {random_dots_, "randomDots"},
        {seed_, "seed"}, {scale_pattern_, "scalePattern"}, {size_, "size"}, {width_, "width"},
        {height_, "height"}, {symmetric_, "symmetric"}, {oversampling_, "oversampling"},
        {ppi_, "pixelsPerInch"}, {convergence_dots_, "convergenceDots"}, {fps_, "fps"}, {loops_, "loops"},
        {export_button_, "export"}, {export_animation_button_, "exportAnimation"}, {files_group_, "filesGroup"},
        {pattern_name_, "patternName"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));

    panel_ = new QScrollArea(this);
    panel_->setWidget(panel);
    panel_->setWidgetResizable(true);
    panel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panel_->setMinimumWidth(panel->sizeHint().width() + 24);
    panel_->setFocusPolicy(Qt::NoFocus);
    return panel_;
}

void StudioWindow::make_menus()
{
    file_menu_ = menuBar()->addMenu(tr("&File"));
    open_map_action_ = file_menu_->addAction(tr("&Open Depth Map…"), QKeySequence(QStringLiteral("Ctrl+O")), this,
                                             &StudioWindow::choose_depth_maps);
    open_pattern_action_ = file_menu_->addAction(tr("Open &Pattern…"), QKeySequence(QStringLiteral("Ctrl+Shift+O")), this,
                                                 &StudioWindow::choose_pattern);
    recent_menu_ = file_menu_->addMenu(tr("Open &Recent"));
    file_menu_->addSeparator();
    export_action_ = file_menu_->addAction(tr("&Export…"), QKeySequence(QStringLiteral("Ctrl+S")), this,
                                           &StudioWindow::choose_export);
    export_animation_action_ = file_menu_->addAction(tr("Export &Animation…"), QKeySequence(QStringLiteral("Ctrl+Shift+S")),
                                                     this, &StudioWindow::choose_animation_export);
    file_menu_->addSeparator();
    quit_action_ = file_menu_->addAction(tr("&Quit"), QKeySequence(QStringLiteral("Ctrl+Q")), this, &QWidget::close);

    view_menu_ = menuBar()->addMenu(tr("&View"));
    fit_action_ = view_menu_->addAction(tr("&Fit to Window"), QKeySequence(QStringLiteral("Ctrl+0")), preview_,
                                        &PreviewView::fit_to_window);
    actual_size_action_ = view_menu_->addAction(tr("&Actual Size"), QKeySequence(QStringLiteral("Ctrl+1")), preview_,
                                                &PreviewView::actual_size);
    zoom_in_action_ = view_menu_->addAction(tr("Zoom &In"), preview_, &PreviewView::zoom_in);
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
    leave_full_screen_action_->setEnabled(false);
    connect(leave_full_screen_action_, &QAction::triggered, this, &StudioWindow::leave_full_screen);
    addAction(leave_full_screen_action_);
    for (QAction* action : {fit_action_, actual_size_action_, zoom_in_action_, zoom_out_action_, full_screen_action_,
                            export_action_, export_animation_action_, open_map_action_, open_pattern_action_,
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

void StudioWindow::apply_settings(const StudioSettings& values)
{
    loading_settings_ = true;
    settings_ = values;
    invert_->setChecked(values.invert);
    smooth_->setChecked(values.smooth);
    random_dots_->setChecked(values.random_dots);
    stretch_->setChecked(values.stretch);
    symmetric_->setChecked(values.symmetric);
    convergence_dots_->setChecked(values.convergence_dots);
    scale_pattern_->setChecked(values.scale_pattern);
    seed_->setValue(values.seed);
    size_->setCurrentIndex(size_->findData(int(values.size)));
    width_->setValue(values.width);
    height_->setValue(values.height);
    fps_->setValue(values.fps);
    loops_->setValue(values.loops);
    oversampling_->setValue(values.oversampling);
    ppi_->setValue(values.pixels_per_inch);
    good_pattern_ = values.pattern;  // the one to go back to, until one is shown
    pattern_name_->setText(values.pattern.isEmpty() ? tr("No pattern") : QFileInfo(shown_name(values.pattern)).fileName());
    update_recent_menu();
    loading_settings_ = false;
}

StudioSettings StudioWindow::current_settings() const
{
    StudioSettings values = settings_;
    values.invert = invert_->isChecked();
    values.smooth = smooth_->isChecked();
    values.random_dots = random_dots_->isChecked();
    values.stretch = stretch_->isChecked();
    values.symmetric = symmetric_->isChecked();
    values.convergence_dots = convergence_dots_->isChecked();
    values.scale_pattern = scale_pattern_->isChecked();
    values.seed = seed_->value();
    values.size = SizeChoice(size_->currentData().toInt());
    values.width = width_->value();
    values.height = height_->value();
    values.fps = fps_->value();
    values.loops = loops_->value();
    values.oversampling = oversampling_->value();
    values.pixels_per_inch = ppi_->value();
    values.geometry = saveGeometry();
    return values;
}

std::optional<Recipe> StudioWindow::wanted_recipe() const
{
    if (depth_maps_.isEmpty() || (!random_dots_->isChecked() && settings_.pattern.isEmpty()))
        return std::nullopt;
    Recipe recipe;
    const int frame = std::clamp(frame_slider_->value(), 0, int(depth_maps_.size()) - 1);
    recipe.depth_map = depth_maps_[frame].toStdString();
    if (!random_dots_->isChecked())
        recipe.pattern = settings_.pattern.toStdString();
    recipe.seed = std::uint64_t(seed_->value());
    const SizeChoice choice = SizeChoice(size_->currentData().toInt());
    if (choice == SizeChoice::custom)
        recipe.size = stereo::OutputSize{width_->value(), height_->value()};
    else if (choice == SizeChoice::as_map)
        recipe.size_of = depth_maps_.front().toStdString();  // every frame at the first one's size
    else
        recipe.size = size_of_choice(choice);
    recipe.stretch = stretch_->isChecked();
    recipe.smooth = smooth_->isChecked();
    recipe.invert = invert_->isChecked();
    recipe.symmetric = symmetric_->isChecked();
    if (recipe.symmetric) {
        recipe.oversample = oversampling_->value();
        if (ppi_->value() > 0)
            recipe.dpi = ppi_->value();
    }
    recipe.dots = convergence_dots_->isChecked();
    recipe.scale_pattern = scale_pattern_->isChecked();
    recipe.files_opened = files_opened_;
    return recipe;
}

bool StudioWindow::preview_is_current() const
{
    const std::optional<Recipe> wanted = wanted_recipe();
    if (!wanted || !shown_)
        return false;
    return shown_->recipe == *wanted && shown_->ticket == queue_.latest();
}

void StudioWindow::update_enabled()
{
    const bool custom = SizeChoice(size_->currentData().toInt()) == SizeChoice::custom;
    width_->setEnabled(custom);
    height_->setEnabled(custom);
    seed_->setEnabled(random_dots_->isChecked());
    seed_label_->setEnabled(random_dots_->isChecked());
    const bool sequence = depth_maps_.size() > 1;
    frame_slider_->setEnabled(sequence);
    frame_label_->setEnabled(sequence);
    const bool can_export = wanted_recipe().has_value();
    export_button_->setEnabled(can_export);
    export_action_->setEnabled(can_export);
    // An animation is of two frames at least.
    export_animation_button_->setEnabled(can_export && sequence);
    export_animation_action_->setEnabled(can_export && sequence);
    // Oversampling and pixels per inch belong to the symmetric rendering;
    // the dots and the scaled pattern go with any.
    const bool symmetric = symmetric_->isChecked();
    for (QWidget* part : {static_cast<QWidget*>(oversampling_), static_cast<QWidget*>(oversampling_label_),
                          static_cast<QWidget*>(ppi_), static_cast<QWidget*>(ppi_label_)})
        part->setEnabled(symmetric);
}

void StudioWindow::update_title()
{
    // Set whole: Qt's own title for a file path would join with an em dash.
    if (depth_maps_.isEmpty()) {
        setWindowTitle(program_name);
        return;
    }
    const int frame = std::clamp(frame_slider_->value(), 0, int(depth_maps_.size()) - 1);
    setWindowTitle(QFileInfo(shown_name(depth_maps_[frame])).fileName() + QStringLiteral(" \u2013 ") + program_name);
}

void StudioWindow::update_recent_menu()
{
    recent_menu_->clear();
    for (const RecentEntry& entry : settings_.recent_files.entries()) {
        QAction* action = recent_menu_->addAction(recent_entry_label(entry));
        connect(action, &QAction::triggered, this, [this, entry] { open_depth_maps(entry); });
    }
    recent_menu_->setEnabled(!settings_.recent_files.empty());
}

void StudioWindow::options_changed()
{
    if (loading_settings_)
        return;
    update_enabled();
    update_title();
    render();
}

void StudioWindow::render()
{
    const std::optional<Recipe> recipe = wanted_recipe();
    if (!recipe) {
        shown_.reset();
        preview_->set_image({});
        preview_->set_placeholder(depth_maps_.isEmpty() ? tr("Open a depth map, or drop one here.")
                                                        : tr("Open a pattern, or tick Random dots."));
        return;
    }
    queue_.request(*recipe);
}

void StudioWindow::show_rendered(const Rendered& result)
{
    if (result.ticket != queue_.latest())
        return;
    shown_ = result;
    if (SizeChoice(size_->currentData().toInt()) != SizeChoice::custom) {
        // The size shown is the one Custom starts from.
        const QSignalBlocker width_quiet(width_);
        const QSignalBlocker height_quiet(height_);
        width_->setValue(result.picture->width());
        height_->setValue(result.picture->height());
    }
    good_depth_maps_ = depth_maps_;
    good_frame_ = frame_slider_->value();
    if (unproven_depth_maps_ && *unproven_depth_maps_ == depth_maps_) {
        settings_.recent_files.add(depth_maps_);
        unproven_depth_maps_.reset();
        update_recent_menu();
    }
    if (result.recipe.pattern)
        good_pattern_ = settings_.pattern;  // read and shown: one to go back to
    preview_->set_image(result.image);
    const QString size = tr("%1 × %2 pixels").arg(result.picture->width()).arg(result.picture->height());
    QStringList said{size};
    if (!result.pattern_warning.isEmpty())
        said.append(result.pattern_warning);
    said.append(result.notes);  // an animation's first frame, say
    statusBar()->showMessage(said.join(QStringLiteral(" — ")));
    emit picture_shown();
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

void StudioWindow::show_failure(const RenderFailure& failure)
{
    if (failure.ticket != queue_.latest())
        return;
    pending_export_.reset();
    pending_animation_export_.reset();
    if (failure.concern == RenderFailure::Concern::size) {
        // A size the controls allow but the converter refuses (too many
        // pixels): said where the size is shown, the picture kept.
        statusBar()->showMessage(failure.message);
        return;
    }
    QMessageBox::warning(this, program_name, failure.message);
    // Back to what was shown before the file that failed, and only that:
    // the pattern, or the depth maps and the frame.
    bool changed = false;
    if (failure.concern == RenderFailure::Concern::pattern) {
        // Back to the pattern before; when that is the one that failed (one
        // remembered from an earlier start that is gone, say), to none.
        if (good_pattern_ == settings_.pattern)
            good_pattern_.clear();
        changed = true;
        settings_.pattern = good_pattern_;
        pattern_name_->setText(settings_.pattern.isEmpty() ? tr("No pattern")
                                                           : QFileInfo(shown_name(settings_.pattern)).fileName());
    } else {
        changed = depth_maps_ != good_depth_maps_ || frame_slider_->value() != good_frame_;
        depth_maps_ = good_depth_maps_;
        const QSignalBlocker quiet(frame_slider_);
        frame_slider_->setRange(0, std::max(0, int(depth_maps_.size()) - 1));
        frame_slider_->setValue(good_frame_);
    }
    update_enabled();
    update_title();
    if (changed)
        render();
}

void StudioWindow::open_depth_maps(const QList<QByteArray>& files)
{
    if (files.isEmpty())
        return;
    depth_maps_ = files;
    ++files_opened_;
    frame_slider_->blockSignals(true);
    frame_slider_->setRange(0, int(files.size()) - 1);
    frame_slider_->setValue(0);
    frame_slider_->blockSignals(false);
    // Recent once a picture of them is shown.
    unproven_depth_maps_ = files;
    settings_.open_folder = QFileInfo(shown_name(files.front())).absolutePath();
    options_changed();
}

void StudioWindow::open_pattern(const QByteArray& file)
{
    if (file.isEmpty())
        return;
    settings_.pattern = file;
    ++files_opened_;
    settings_.open_folder = QFileInfo(shown_name(file)).absolutePath();
    pattern_name_->setText(QFileInfo(shown_name(file)).fileName());
    // A pattern chosen is the one wanted: random dots give way to it.
    loading_settings_ = true;
    random_dots_->setChecked(false);
    loading_settings_ = false;
    options_changed();
}

bool StudioWindow::export_to(const QByteArray& file)
{
    if (!wanted_recipe())
        return false;
    // Bytes of the format the name says, or none: never PNG as photo.jpg.
    const PictureExportFormat format = picture_export_format(file);
    if (!format.format) {
        QMessageBox::warning(this, program_name, format.problem);
        return false;
    }
    settings_.export_folder = QFileInfo(shown_name(file)).absolutePath();
    if (preview_is_current()) {
        write_export(file);
        return true;
    }
    pending_export_ = file;
    return true;
}

void StudioWindow::write_export(const QByteArray& file)
{
    const std::string name = file.toStdString();
    try {
        // The converter's own writer and safe save.
        convert::export_picture(name, *shown_->picture, picture_export_format(file).format.value_or(convert::Format::png));
        statusBar()->showMessage(tr("Exported %1").arg(shown_name(file)));
    } catch (const std::exception& error) {
        QMessageBox::warning(this, program_name, file_error_message(shown_name(file), error));
    }
}

void StudioWindow::export_animation_to(const QByteArray& file)
{
    const std::optional<Recipe> recipe = wanted_recipe();
    if (!recipe)
        return;
    if (const QString problem = animation_export_problem(file, int(depth_maps_.size())); !problem.isEmpty()) {
        QMessageBox::warning(this, program_name, problem);
        emit animation_export_ended();
        return;
    }
    settings_.export_folder = QFileInfo(shown_name(file)).absolutePath();
    AnimationRequest request;
    request.depth_maps = depth_maps_;
    request.recipe = *recipe;
    // "As the depth map": the size every frame is shown at, once one is.
    if (!recipe->size && preview_is_current())
        request.recipe.size = stereo::OutputSize{shown_->picture->width(), shown_->picture->height()};
    if (!request.recipe.size) {
        // The size is not known before a picture is: once one is shown, go on.
        pending_animation_export_ = file;
        return;
    }
    request.fps = fps_->value();
    request.loops = loops_->value();
    request.output = file;

    auto* progress = new QProgressDialog(tr("Exporting the animation…"), tr("Cancel"), 0, int(depth_maps_.size()), this);
    progress->setWindowTitle(program_name);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    connect(progress, &QProgressDialog::canceled, this, [stop] { *stop = true; });
    auto* watcher = new QFutureWatcher<AnimationOutcome>(this);
    connect(watcher, &QFutureWatcher<AnimationOutcome>::finished, this, [this, watcher, progress] {
        const AnimationOutcome outcome = watcher->result();
        watcher->deleteLater();
        // Hidden, not closed: closing a progress window counts as Cancel.
        progress->hide();
        progress->deleteLater();
        if (!outcome.error.isEmpty())
            QMessageBox::warning(this, program_name, outcome.error);
        else if (outcome.cancelled)
            statusBar()->showMessage(tr("Animation export cancelled"));
        else
            statusBar()->showMessage(outcome.note.isEmpty() ? tr("Animation exported") : outcome.note);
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

QString StudioWindow::picture_filter() const
{
    return tr("Pictures (%1)").arg(read_picture_patterns()) + QStringLiteral(";;") + tr("All files (*)");
}

QString StudioWindow::folder_for(const QString& remembered) const
{
    return remembered.isEmpty() || !QFileInfo(remembered).isDir() ? QString() : remembered;
}

void StudioWindow::choose_depth_maps()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Open Depth Map"),
                                                            folder_for(settings_.open_folder), picture_filter());
    QList<QByteArray> names;
    for (const QString& file : files)
        names.append(QFile::encodeName(file));
    open_depth_maps(names);
}

void StudioWindow::choose_pattern()
{
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Open Pattern"), folder_for(settings_.open_folder), picture_filter());
    if (!file.isEmpty())
        open_pattern(QFile::encodeName(file));
}

void StudioWindow::choose_export()
{
    if (!wanted_recipe())
        return;
    QFileDialog dialog(this, tr("Export"), folder_for(settings_.export_folder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({tr("PNG picture (*.png)"), tr("BMP picture (*.bmp)")});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // A name typed without an extension gets the one of the type chosen.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.bmp")) ? QStringLiteral("bmp") : QStringLiteral("png"));
    });
    dialog.setObjectName(QStringLiteral("exportDialog"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(suggested_export_name(depth_maps_.front(), folder_for(settings_.export_folder), QStringLiteral(".png")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QByteArray file = QFile::encodeName(dialog.selectedFiles().front());
    if (may_replace(file))
        export_to(file);
}

void StudioWindow::choose_animation_export()
{
    if (!wanted_recipe())
        return;
    QFileDialog dialog(this, tr("Export Animation"), folder_for(settings_.export_folder));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({tr("GIF animation (*.gif)"), tr("WebP animation (*.webp)")});
    dialog.setDefaultSuffix(QStringLiteral("gif"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.webp")) ? QStringLiteral("webp") : QStringLiteral("gif"));
    });
    dialog.setObjectName(QStringLiteral("exportAnimationDialog"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(suggested_export_name(depth_maps_.front(), folder_for(settings_.export_folder), QStringLiteral(".gif")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // A name of no animation is said, not given ".gif" besides its own.
    const QByteArray file = QFile::encodeName(dialog.selectedFiles().front());
    if (const QString problem = animation_export_problem(file, int(depth_maps_.size())); !problem.isEmpty()) {
        QMessageBox::warning(this, program_name, problem);
        return;
    }
    if (may_replace(file))
        export_animation_to(file);
}

bool StudioWindow::may_replace(const QByteArray& file)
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
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setTextFormat(Qt::PlainText);  // a name may hold anything
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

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
    full_screen_action_->setChecked(true);
    leave_full_screen_action_->setEnabled(true);
}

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

bool StudioWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == files_group_) {
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (dropped_files(drag->mimeData()).size() == 1) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QList<QByteArray> files = dropped_files(drop->mimeData());
            if (files.size() == 1) {
                drop->acceptProposedAction();
                open_pattern(files.front());
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void StudioWindow::closeEvent(QCloseEvent* event)
{
    QSettings stored;
    save_settings(stored, current_settings());
    QMainWindow::closeEvent(event);
}

} // namespace kovrel::studio

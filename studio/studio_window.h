// Kovrel Studio's window: the preview beside a panel of every option, the
// menus, and the files opened, exported and dropped. Every change renders
// again off this thread; only the latest settings' picture is shown.
#pragma once

#include "studio/recipe.h"
#include "studio/render_queue.h"
#include "studio/studio_settings.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;

namespace kovrel::studio {

class PreviewView;

class StudioWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window with the settings remembered from earlier starts.
    explicit StudioWindow(QWidget* parent = nullptr);
    ~StudioWindow() override;

    // Opens one depth map, or several as an animation's frames; a file that
    // cannot be read leaves the window as it was and says why.
    void open_depth_maps(const QList<QByteArray>& files);
    void open_pattern(const QByteArray& file);
    // Writes the preview's picture, PNG or BMP by the name's extension.
    // The picture is the one for the settings as they are: when it is still
    // being made, it is written once it is done. True when the picture was
    // written or will be.
    bool export_to(const QByteArray& file);
    // Writes the animation of the frames, GIF or WebP by the name's
    // extension, with a progress window and its Cancel; returns when done.
    void export_animation_to(const QByteArray& file);

    // What the window holds, for the tests and the title.
    const QList<QByteArray>& depth_maps() const { return depth_maps_; }
    const QByteArray& pattern() const { return settings_.pattern; }
    StudioSettings current_settings() const;
    // The recipe of the picture the preview should show now, when it has a
    // depth map and a pattern or random dots.
    std::optional<Recipe> wanted_recipe() const;
    PreviewView* preview() const { return preview_; }
    // The picture shown, with its recipe; none before the first.
    const std::optional<Rendered>& shown() const { return shown_; }
    // Whether the preview shows the picture of the settings as they are.
    bool preview_is_current() const;

signals:
    // After a picture is shown in the preview.
    void picture_shown();
    // After an animation's export ended, written or not.
    void animation_export_ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void make_menus();
    QWidget* make_panel();
    void apply_settings(const StudioSettings& values);
    void update_enabled();
    void update_title();
    void update_recent_menu();
    void options_changed();
    void render();
    void show_rendered(const Rendered& result);
    void show_failure(const RenderFailure& failure);
    void write_export(const QByteArray& file);
    void choose_depth_maps();
    void choose_pattern();
    void choose_export();
    void choose_animation_export();
    // Whether the file may be written: asked when one of the name is there.
    bool may_replace(const QByteArray& file);
    void toggle_full_screen();
    void leave_full_screen();
    void about();
    QString picture_filter() const;
    QString folder_for(const QString& remembered) const;

    RenderQueue queue_;
    StudioSettings settings_;  // folders, recent files, pattern; options live in the controls
    QList<QByteArray> depth_maps_;
    std::uint64_t files_opened_ = 0;
    // What the window last showed without a failure, for going back to it.
    QList<QByteArray> good_depth_maps_;
    int good_frame_ = 0;
    QByteArray good_pattern_;
    std::optional<Rendered> shown_;
    // The depth maps opened last, until a picture of them is shown.
    std::optional<QList<QByteArray>> unproven_depth_maps_;
    std::optional<QByteArray> pending_export_;
    std::optional<QByteArray> pending_animation_export_;  // waiting for the frames' size
    bool loading_settings_ = false;
    int ppi_last_ = 0;  // the pixels per inch before the last change

    PreviewView* preview_ = nullptr;
    QScrollArea* panel_ = nullptr;
    QGroupBox* files_group_ = nullptr;
    QGroupBox* depth_group_ = nullptr;
    QGroupBox* pattern_group_ = nullptr;
    QGroupBox* size_group_ = nullptr;
    QGroupBox* symmetric_group_ = nullptr;
    QGroupBox* animation_group_ = nullptr;
    QPushButton* open_map_button_ = nullptr;
    QPushButton* open_pattern_button_ = nullptr;
    QLabel* pattern_name_ = nullptr;
    QLabel* frame_label_ = nullptr;
    QSlider* frame_slider_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QCheckBox* smooth_ = nullptr;
    QCheckBox* stretch_ = nullptr;
    QCheckBox* random_dots_ = nullptr;
    QLabel* seed_label_ = nullptr;
    QSpinBox* seed_ = nullptr;
    QCheckBox* scale_pattern_ = nullptr;
    QLabel* size_label_ = nullptr;
    QComboBox* size_ = nullptr;
    QLabel* width_label_ = nullptr;
    QSpinBox* width_ = nullptr;
    QLabel* height_label_ = nullptr;
    QSpinBox* height_ = nullptr;
    QCheckBox* symmetric_ = nullptr;
    QLabel* oversampling_label_ = nullptr;
    QSpinBox* oversampling_ = nullptr;
    QLabel* ppi_label_ = nullptr;
    QSpinBox* ppi_ = nullptr;
    QCheckBox* convergence_dots_ = nullptr;
    QLabel* fps_label_ = nullptr;
    QSpinBox* fps_ = nullptr;
    QLabel* loops_label_ = nullptr;
    QSpinBox* loops_ = nullptr;
    QPushButton* export_button_ = nullptr;
    QPushButton* export_animation_button_ = nullptr;

    QMenu* file_menu_ = nullptr;
    QMenu* recent_menu_ = nullptr;
    QMenu* view_menu_ = nullptr;
    QMenu* help_menu_ = nullptr;
    QAction* open_map_action_ = nullptr;
    QAction* open_pattern_action_ = nullptr;
    QAction* export_action_ = nullptr;
    QAction* export_animation_action_ = nullptr;
    QAction* quit_action_ = nullptr;
    QAction* fit_action_ = nullptr;
    QAction* actual_size_action_ = nullptr;
    QAction* zoom_in_action_ = nullptr;
    QAction* zoom_out_action_ = nullptr;
    QAction* full_screen_action_ = nullptr;
    QAction* leave_full_screen_action_ = nullptr;
    QAction* how_to_view_action_ = nullptr;
    QAction* about_action_ = nullptr;
};

// The size a Size box choice stands for; none for "as the depth map" and
// for a custom size.
std::optional<stereo::OutputSize> size_of_choice(SizeChoice choice);

} // namespace kovrel::studio

// Kovrel Studio's window: the preview beside the panel of options, the
// menus, full screen, the files dropped and the title. What is open and
// rendered is the session's; the exports are the export dialogs'.
#pragma once

#include "studio/options_panel.h"
#include "studio/recipe.h"
#include "studio/render_queue.h"
#include "studio/studio_settings.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace kovrel::studio {

class ExportDialogs;
class PreviewView;
class StudioSession;

class StudioWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window with the settings remembered from earlier starts, and
    // over them the picture options given for this start, when any.
    explicit StudioWindow(QWidget* parent = nullptr,
                          const std::optional<convert::PictureSettings>& options = std::nullopt);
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
    // Writes the animation of the frames, GIF, WebP or a video by the name's
    // extension, with a progress window and its Cancel; returns when done.
    void export_animation_to(const QByteArray& file);

    // What the window holds, for the tests and the title.
    const QList<QByteArray>& depth_maps() const;
    const QByteArray& pattern() const;
    StudioSettings current_settings() const;
    // The recipe of the picture the preview should show now, when it has a
    // depth map and a pattern or random dots.
    std::optional<Recipe> wanted_recipe() const;
    PreviewView* preview() const { return preview_; }
    OptionsPanel* panel() const { return panel_; }
    // The picture shown, with its recipe; none before the first.
    const std::optional<Rendered>& shown() const;
    // Whether the preview shows the picture of the settings as they are.
    bool preview_is_current() const;

signals:
    // After a picture is shown in the preview.
    void picture_shown();
    // After an animation's export ended, written or not.
    void animation_export_ended();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void make_menus();
    void update_enabled();
    void update_title();
    void update_files();
    void update_recent_menu();
    void show_rendered(const Rendered& result);
    void show_failure(const RenderFailure& failure);
    void show_nothing();
    void copy_command_line();
    void choose_depth_maps();
    void choose_pattern();
    void choose_model();
    // Files dropped on the preview: a model, or depth maps.
    void open_dropped(const QList<QByteArray>& files);
    void toggle_full_screen();
    void leave_full_screen();
    void about();
    QString picture_filter() const;

    StudioSettings settings_;  // folders, recent files, geometry; the options are the session's
    // The depth maps opened last, until a picture of them is shown.
    std::optional<QList<QByteArray>> unproven_depth_maps_;
    QString notice_;  // what the panel said, until the status bar says more
    StudioSession* session_ = nullptr;
    ExportDialogs* exports_ = nullptr;
    PreviewView* preview_ = nullptr;
    OptionsPanel* panel_ = nullptr;

    QMenu* file_menu_ = nullptr;
    QMenu* recent_menu_ = nullptr;
    QMenu* view_menu_ = nullptr;
    QMenu* help_menu_ = nullptr;
    QAction* open_map_action_ = nullptr;
    QAction* open_pattern_action_ = nullptr;
    QAction* export_action_ = nullptr;
    QAction* export_animation_action_ = nullptr;
    QAction* copy_command_action_ = nullptr;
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

} // namespace kovrel::studio

// The studio's panel: the files' buttons and a control for every picture
// option, bound to the table of picture options for their bounds, defaults
// and enabling. It shows values and gives them back; it keeps none itself.
#pragma once

#include "convert/options.h"
#include "convert/settings.h"
#include "stereo/output_size.h"

#include <QByteArray>
#include <QScrollArea>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace kovrel::convert {
struct PictureOption;
}

namespace kovrel::studio {

class FramePlayer;

// The sizes the Size box offers, in its order.
enum class SizeChoice { as_map, vga, full_hd, qhd, uhd, a4_landscape, custom };

// The size a Size box choice stands for; none for "as the depth map" and
// for a custom size.
std::optional<stereo::OutputSize> size_of_choice(SizeChoice choice);

class OptionsPanel : public QScrollArea {
    Q_OBJECT
public:
    explicit OptionsPanel(QWidget* parent = nullptr);
    ~OptionsPanel() override;

    // The picture options as the controls have them: the map always fitted,
    // a size of none for "as the depth map", no seed without random dots.
    convert::PictureSettings values() const;
    // Shows the values, without `changed`.
    void set_values(const convert::PictureSettings& values);
    // The Seed box's value, random dots on or off.
    std::uint64_t seed() const;
    void set_seed(std::uint64_t seed);
    // Random dots off, for a pattern chosen, without `changed`.
    void use_pattern();

    void set_pattern_name(const QString& name);
    void set_depth_map_name(const QString& name);
    // The frames of the depth maps open, and the one shown, without `frame_changed`.
    void set_frames(int count, int current);
    int frame() const;
    // Export with a picture to export, Export Animation with two frames too.
    void set_export_enabled(bool picture, bool animation);
    // The size of the picture shown, the one Custom starts from.
    void show_size(stereo::OutputSize size);

    // A 3-D model as the source of depth (a file's name, its bytes as given).
    void set_model(const QByteArray& file);
    // The model's view turned by a drag: degrees of turn and tilt added.
    void turn_view(int turn, int tilt);

    // The controls bound to a picture option, by its long name; the first
    // is the one that turns it on or gives its value.
    std::vector<QWidget*> controls_of(std::string_view option) const;

signals:
    // After the user changed an option.
    void changed();
    void frame_changed();
    void open_depth_maps_asked();
    void open_pattern_asked();
    void export_asked();
    void export_animation_asked();
    void pattern_dropped(const QByteArray& file);
    // What the status bar should say: a number typed out of its bounds.
    void said(const QString& text);
    void open_model_asked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding;
    QWidget* make_controls();
    void bind();
    void update_enabled();
    void user_changed();
    SizeChoice size_choice() const;
    // The text options (text, font, model, view) from their controls, and back.
    void take_text(const convert::PictureOption& option, convert::PictureSettings& values) const;
    void set_text(const convert::PictureOption& option, const convert::PictureSettings& values);

    std::vector<Binding> bindings_;
    bool loading_ = false;
    int ppi_last_ = 0;    // the pixels per inch before the last change
    int depth_last_ = 0;  // and the depth

    QGroupBox* files_group_ = nullptr;
    QPushButton* open_map_button_ = nullptr;
    QPushButton* open_pattern_button_ = nullptr;
    QLabel* depth_map_name_ = nullptr;
    QLabel* pattern_name_ = nullptr;
    FramePlayer* frames_ = nullptr;
    QPushButton* export_button_ = nullptr;
    QPushButton* export_animation_button_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QCheckBox* smooth_ = nullptr;
    QCheckBox* stretch_ = nullptr;
    QCheckBox* random_dots_ = nullptr;
    QLabel* seed_label_ = nullptr;
    QSpinBox* seed_ = nullptr;
    QLabel* dot_colours_label_ = nullptr;
    QSpinBox* dot_colours_ = nullptr;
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
    QLabel* depth_label_ = nullptr;
    QSpinBox* depth_ = nullptr;  // in per cent
    QLabel* ppi_label_ = nullptr;
    QSpinBox* ppi_ = nullptr;
    QCheckBox* convergence_dots_ = nullptr;
    QLabel* fps_label_ = nullptr;
    QSpinBox* fps_ = nullptr;
    QLabel* loops_label_ = nullptr;
    QSpinBox* loops_ = nullptr;
    QLabel* crf_label_ = nullptr;
    QSpinBox* crf_ = nullptr;
    QCheckBox* steady_ = nullptr;
    QLabel* turntable_label_ = nullptr;
    QSpinBox* turntable_ = nullptr;
    // Where the depth comes from: a depth map, text or a 3-D model.
    QComboBox* source_ = nullptr;
    QLabel* text_label_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* font_button_ = nullptr;
    QString font_;  // a fontconfig pattern; empty: the default
    QPushButton* open_model_button_ = nullptr;
    QLabel* model_name_ = nullptr;
    QByteArray model_;
    QLabel* turn_label_ = nullptr;
    QSpinBox* turn_ = nullptr;
    QLabel* tilt_label_ = nullptr;
    QSpinBox* tilt_ = nullptr;
};

} // namespace kovrel::studio

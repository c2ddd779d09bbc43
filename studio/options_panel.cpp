/*
 * Builds the column of controls for the converter's options and translates between them and a
 * PictureSettings. A table of bindings ties an option to its controls; values() walks it to read
 * them, set_values() to fill them, and update_enabled() to grey out what has no effect. A user's
 * edit arrives at user_changed(), which refreshes the enabled states and then emits changed().
 * Changes made by the program are kept quiet by the loading_ flag or by blocking one control's
 * signals. The controls must be made before bind() points to them, and their bounds set before
 * values are loaded.
 */
#include "studio/options_panel.h"

#include "studio/frame_player.h"

#include "convert/options.h"
#include "studio/bounded_spin_box.h"
#include "studio/frame_player.h"
#include "convert/scene_depth.h"
#include "studio/picture_types.h"
#include "studio/preview_view.h"
#include "studio/tool_tips.h"
#include "studio/wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace kovrel::studio {

// A picture option's controls: the box that turns it on, the number that
// gives its value, and the label beside them.
struct OptionsPanel::Binding {
    // A pointer is null where the option has no such control. values() and set_values() do not
    // check: by its kind, a flag or a fit needs the box, a whole number or a share the number, and
    // a seed both.
    const convert::PictureOption* option = nullptr;
    QCheckBox* box = nullptr;
    QSpinBox* number = nullptr;
    QLabel* label = nullptr;
    QWidget* other = nullptr;  // a text's control: its field or the button that chooses it
};

namespace {

// The choices of the Source box, in its order.
enum class Source { depth_map, text, model };

} // namespace

namespace {

// A visible text as an accessible name: its mnemonic's "&" left out.
QString without_mnemonic(QString text)
{
    // A doubled "&&" stands for a visible "&", so it is parked as a control character while the
    // single ones are removed: "Cut && &Paste" becomes "Cut & Paste".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QSpinBox* spin_box(int min, int max, QWidget* parent)
{
    // Each says a number typed out of its bounds, and takes the nearest.
    auto* box = new BoundedSpinBox(parent);
    box->setRange(min, max);
    // Without tracking, valueChanged waits until typing is finished. Otherwise typing 1920 would
    // also report 1, 19 and 192, and each would count as a user's change.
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

// Looks an option up by the name it has in the converter's table. An unknown name throws while the
// panel is being built, so a renamed option shows at once. The address of the result is kept in
// the bindings.
const convert::PictureOption& row(std::string_view name)
{
    const convert::PictureOption* option = convert::picture_option(name);
    if (option == nullptr)
        throw std::logic_error("the panel binds an option the table lacks: " + std::string(name));
    return *option;
}

// A share's thousandths in a spin box's per cent.
constexpr int thousandths_a_per_cent = 10;

// A spin box's bounds for an option: the table's, within what a spin box
// holds, a share's in per cent; an option with no default shows a value
// below them for none.
// What a number box shows for an option not given: its default, or, for
// one without, a value below its bounds (0, or -1 below a least value of 0).
int shown_when_not_given(const convert::PictureOption& option, std::int64_t unit)
{
    // The value is in the box's own unit: a share with a default of 250 thousandths and a unit of
    // 10 shows as 25.
    if (option.fallback)
        return int(*option.fallback / unit);
    return int(std::min<std::int64_t>(0, option.min / unit - 1));
}

void set_bounds(QSpinBox* box, const convert::PictureOption& option)
{
    constexpr std::int64_t most = std::numeric_limits<int>::max();
    const bool share = option.kind == convert::OptionKind::share;
    // For an option that may be left out, the range starts at the value that means none. Qt shows
    // a box's special text, such as "by width", at its minimum only, so that value has to be the
    // minimum itself.
    const bool may_be_none = (option.kind == convert::OptionKind::whole_number || share) && !option.fallback;
    const std::int64_t unit = share ? thousandths_a_per_cent : 1;
    // The table's bounds are 64-bit and a spin box holds an int, so a larger bound is cut to the
    // greatest int before the cast.
    box->setRange(may_be_none ? shown_when_not_given(option, unit) : int(std::min(option.min / unit, most)),
                  int(std::min(option.max / unit, most)));
    box->setValue(shown_when_not_given(option, unit));
}

// A box whose 0 is none and whose values start at `least`: a step up from
// 0 goes to the least, a step down from it to 0, nothing between them.
void skip_to_least(QSpinBox* box, int least, int& last)
{
    // A value in the gap is moved by the direction it came from. With a least of 50, a step up
    // from 0 gives 1, which is not below the last value, so the box goes to 50; a step down from
    // 50 gives 49, below the last, so it goes to 0. The inner setValue runs this handler again
    // with a value outside the gap, which ends there. The last value is held by reference and must
    // outlive the connection.
    QObject::connect(box, &QSpinBox::valueChanged, box, [box, least, &last](int value) {
        if (value > 0 && value < least)
            box->setValue(value < last ? 0 : least);
        last = box->value();
    });
}

// Used both ways: size_of_choice() finds the pixels of a choice, and set_values() finds the choice
// for given pixels. The entries of the Size box are written out separately in make_controls() and
// have to agree with these.
constexpr std::pair<SizeChoice, stereo::OutputSize> preset_sizes[]{
    {SizeChoice::vga, {640, 480}},     {SizeChoice::full_hd, {1920, 1080}},    {SizeChoice::qhd, {2560, 1440}},
    {SizeChoice::uhd, {3840, 2160}},   {SizeChoice::a4_landscape, {3508, 2480}},
};

} // namespace

// Gives nothing for as_map and custom, which have no fixed size; for custom, values() reads the
// width and height boxes instead.
std::optional<stereo::OutputSize> size_of_choice(SizeChoice choice)
{
    for (const auto& [preset, size] : preset_sizes) {
        if (preset == choice)
            return size;
    }
    return std::nullopt;
}

OptionsPanel::OptionsPanel(QWidget* parent) : QScrollArea(parent)
{
    // The order matters: bind() stores pointers to the controls made here and gives the number
    // boxes their bounds. Values loaded before that would be clamped to the 0 to 0 that many boxes
    // start with.
    QWidget* controls = make_controls();
    bind();
    setWidget(controls);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The horizontal scroll bar is off, so the panel must be wide enough for its controls; what
    // did not fit could not be reached.
    setMinimumWidth(controls->sizeHint().width() + 24);
    setFocusPolicy(Qt::NoFocus);
    set_values(convert::PictureSettings{});
    update_enabled();
}

// Defined here, where Binding is complete: the header can only declare it, and destroying
// bindings_ needs the whole type.
OptionsPanel::~OptionsPanel() = default;

// Makes and lays out the controls and connects those that bind() does not. Number boxes made with
// bounds 0 to 0 get their real ones from the option table in bind().
QWidget* OptionsPanel::make_controls()
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);

    files_group_ = new QGroupBox(tr("Files"), panel);
    auto* files = new QVBoxLayout(files_group_);
    open_map_button_ = new QPushButton(tr("Open Depth Map…"), files_group_);
    open_pattern_button_ = new QPushButton(tr("Open Pattern…"), files_group_);
    // What is open, each named with what it is.
    auto* named = new QFormLayout;
    depth_map_name_ = new QLabel(files_group_);
    depth_map_name_->setWordWrap(true);
    named->addRow(new QLabel(tr("Depth map:"), files_group_), depth_map_name_);
    pattern_name_ = new QLabel(files_group_);
    pattern_name_->setWordWrap(true);
    named->addRow(new QLabel(tr("Pattern:"), files_group_), pattern_name_);
    frames_ = new FramePlayer(files_group_);
    files->addWidget(open_map_button_);
    files->addWidget(open_pattern_button_);
    files->addLayout(named);
    files->addWidget(frames_);
    export_button_ = new QPushButton(tr("Export…"), files_group_);
    export_animation_button_ = new QPushButton(tr("Export Animation…"), files_group_);
    files->addWidget(export_button_);
    files->addWidget(export_animation_button_);
    connect(export_button_, &QPushButton::clicked, this, &OptionsPanel::export_asked);
    connect(export_animation_button_, &QPushButton::clicked, this, &OptionsPanel::export_animation_asked);
    // A picture dropped on the pattern's part of the panel is the pattern.
    files_group_->setAcceptDrops(true);
    // The group's drag and drop events come to eventFilter() below, so the group box needs no
    // class of its own.
    files_group_->installEventFilter(this);
    connect(open_map_button_, &QPushButton::clicked, this, &OptionsPanel::open_depth_maps_asked);
    connect(open_pattern_button_, &QPushButton::clicked, this, &OptionsPanel::open_pattern_asked);
    // set_frames() moves the player too, with loading_ set; the check keeps such a move from being
    // passed on as the user's.
    connect(frames_, &FramePlayer::frame_changed, this, [this] {
        if (!loading_)
            emit frame_changed();
    });

    auto* source_group = new QGroupBox(tr("Source"), panel);
    auto* sources = new QFormLayout(source_group);
    source_ = new QComboBox(source_group);
    // The choice is kept as the item's data and found again with findData(), so reading and
    // setting it do not depend on the order of the items.
    source_->addItem(tr("Depth map"), int(Source::depth_map));
    source_->addItem(tr("Text"), int(Source::text));
    source_->addItem(tr("3-D model"), int(Source::model));
    text_ = new QPlainTextEdit(source_group);
    text_->setTabChangesFocus(true);
    text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 3 + 12);
    text_label_ = label_for(tr("Text"), text_, source_group);
    font_button_ = new QPushButton(tr("Font…"), source_group);
    open_model_button_ = new QPushButton(tr("Open Model…"), source_group);
    model_name_ = new QLabel(source_group);
    model_name_->setWordWrap(true);
    turn_ = spin_box(-180, 180, source_group);
    // A turn goes full circle, so the arrows pass from 180 to -180. The tilt has ends, straight up
    // and down, and does not wrap.
    turn_->setWrapping(true);
    turn_->setSuffix(QStringLiteral("°"));
    turn_label_ = label_for(tr("Turn"), turn_, source_group);
    tilt_ = spin_box(-90, 90, source_group);
    tilt_->setSuffix(QStringLiteral("°"));
    tilt_label_ = label_for(tr("Tilt"), tilt_, source_group);
    sources->addRow(label_for(tr("Source"), source_, source_group), source_);
    sources->addRow(text_label_, text_);
    sources->addRow(font_button_);
    sources->addRow(open_model_button_);
    sources->addRow(model_name_);
    sources->addRow(turn_label_, turn_);
    sources->addRow(tilt_label_, tilt_);
    // Connected after the items are added. The first item changes the current index, and the
    // handler would then reach for controls that are made further down.
    connect(source_, &QComboBox::currentIndexChanged, this, &OptionsPanel::user_changed);
    connect(text_, &QPlainTextEdit::textChanged, this, &OptionsPanel::user_changed);
    connect(turn_, &QSpinBox::valueChanged, this, &OptionsPanel::user_changed);
    connect(tilt_, &QSpinBox::valueChanged, this, &OptionsPanel::user_changed);
    connect(open_model_button_, &QPushButton::clicked, this, &OptionsPanel::open_model_asked);
    connect(font_button_, &QPushButton::clicked, this, [this] {
        bool chosen = false;
        // font_ holds the family and then the style marks, so the dialog starts from the part
        // before the first colon: for "Serif:bold:italic" that is Serif.
        const QFont font = QFontDialog::getFont(&chosen, QFont(font_.section(':', 0, 0)), this, tr("Font"));
        if (!chosen)
            return;
        // As fontconfig names it: the family, and the style the dialog gave.
        font_ = font.family() + (font.bold() ? QStringLiteral(":bold") : QString())
            + (font.italic() ? QStringLiteral(":italic") : QString());
        // The button has no value whose change could be signalled, so the new font is announced by
        // hand.
        user_changed();
    });

    auto* depth_group = new QGroupBox(tr("Depth"), panel);
    auto* depth = new QVBoxLayout(depth_group);
    invert_ = new QCheckBox(tr("Invert depth"), depth_group);
    smooth_ = new QCheckBox(tr("Smooth depth"), depth_group);
    stretch_ = new QCheckBox(tr("Stretch"), depth_group);
    depth->addWidget(invert_);
    depth->addWidget(smooth_);
    depth->addWidget(stretch_);

    auto* pattern_group = new QGroupBox(tr("Pattern"), panel);
    auto* pattern = new QFormLayout(pattern_group);
    random_dots_ = new QCheckBox(tr("Random dots"), pattern_group);
    seed_ = spin_box(0, 0, pattern_group);
    seed_label_ = label_for(tr("Seed"), seed_, pattern_group);
    dot_colours_ = spin_box(0, 0, pattern_group);
    dot_colours_label_ = label_for(tr("Dot colours"), dot_colours_, pattern_group);
    scale_pattern_ = new QCheckBox(tr("Scale pattern"), pattern_group);
    // With the pattern: they work with either rendering.
    convergence_dots_ = new QCheckBox(tr("Convergence dots"), pattern_group);
    pattern->addRow(random_dots_);
    pattern->addRow(seed_label_, seed_);
    pattern->addRow(dot_colours_label_, dot_colours_);
    pattern->addRow(scale_pattern_);
    pattern->addRow(convergence_dots_);

    auto* size_group = new QGroupBox(tr("Size"), panel);
    auto* size = new QFormLayout(size_group);
    size_ = new QComboBox(size_group);
    size_->addItem(tr("As the depth map"), int(SizeChoice::as_map));
    size_->addItem(QStringLiteral("640 × 480"), int(SizeChoice::vga));
    size_->addItem(QStringLiteral("1920 × 1080"), int(SizeChoice::full_hd));
    size_->addItem(QStringLiteral("2560 × 1440"), int(SizeChoice::qhd));
    size_->addItem(QStringLiteral("3840 × 2160"), int(SizeChoice::uhd));
    size_->addItem(tr("A4 landscape, 300 dpi"), int(SizeChoice::a4_landscape));
    size_->addItem(tr("Custom"), int(SizeChoice::custom));
    size_label_ = label_for(tr("Size"), size_, size_group);
    // Width and height take their bounds from the output size limits, not from the option table,
    // since the size option is bound without a number box.
    width_ = spin_box(stereo::min_output_width, stereo::max_output_width, size_group);
    width_label_ = label_for(tr("Width"), width_, size_group);
    height_ = spin_box(stereo::min_output_height, stereo::max_output_height, size_group);
    height_label_ = label_for(tr("Height"), height_, size_group);
    size->addRow(size_label_, size_);
    size->addRow(width_label_, width_);
    size->addRow(height_label_, height_);

    auto* symmetric_group = new QGroupBox(tr("Symmetric"), panel);
    auto* symmetric = new QFormLayout(symmetric_group);
    symmetric_ = new QCheckBox(tr("Symmetric rendering"), symmetric_group);
    oversampling_ = spin_box(0, 0, symmetric_group);
    oversampling_label_ = label_for(tr("Oversampling"), oversampling_, symmetric_group);
    // The scene's depth as a share of the distance to the picture; none
    // for the fixed law.
    depth_ = spin_box(0, 0, symmetric_group);
    depth_->setSuffix(QStringLiteral(" %"));
    depth_->setSpecialValueText(tr("fixed"));
    depth_label_ = label_for(tr("Depth"), depth_, symmetric_group);
    ppi_ = spin_box(0, 0, symmetric_group);
    ppi_->setSpecialValueText(tr("by width"));
    ppi_label_ = label_for(tr("Pixels per inch"), ppi_, symmetric_group);
    symmetric->addRow(symmetric_);
    symmetric->addRow(oversampling_label_, oversampling_);
    symmetric->addRow(depth_label_, depth_);
    symmetric->addRow(ppi_label_, ppi_);

    auto* animation_group = new QGroupBox(tr("Animation"), panel);
    auto* animation = new QFormLayout(animation_group);
    fps_ = spin_box(0, 0, animation_group);
    fps_label_ = label_for(tr("Frames per second"), fps_, animation_group);
    loops_ = spin_box(0, 0, animation_group);
    loops_->setSpecialValueText(tr("for ever"));
    loops_label_ = label_for(tr("Loops"), loops_, animation_group);
    crf_ = spin_box(0, 0, animation_group);
    crf_->setSpecialValueText(tr("default"));
    crf_label_ = label_for(tr("Video quality"), crf_, animation_group);
    steady_ = new QCheckBox(tr("Steady"), animation_group);
    animation->addRow(fps_label_, fps_);
    animation->addRow(loops_label_, loops_);
    animation->addRow(crf_label_, crf_);
    animation->addRow(steady_);
    turntable_ = spin_box(0, 0, animation_group);
    turntable_->setSpecialValueText(tr("off"));
    turntable_label_ = label_for(tr("Turntable frames"), turntable_, animation_group);
    animation->addRow(turntable_label_, turntable_);

    for (QWidget* group : std::initializer_list<QWidget*>{source_group, files_group_, depth_group, pattern_group, size_group,
                                                           symmetric_group, animation_group})
        column->addWidget(group);
    column->addStretch(1);

    // Named, so that a test or a script finds each control as a user does.
    const std::pair<QWidget*, const char*> names[] = {
        {open_map_button_, "openDepthMap"}, {open_pattern_button_, "openPattern"}, {depth_map_name_, "depthMapName"},
        {invert_, "invert"}, {smooth_, "smooth"}, {stretch_, "stretch"}, {random_dots_, "randomDots"},
        {seed_, "seed"}, {dot_colours_, "dotColours"}, {scale_pattern_, "scalePattern"}, {size_, "size"}, {width_, "width"},
        {height_, "height"}, {symmetric_, "symmetric"}, {oversampling_, "oversampling"},
        {depth_, "depth"}, {ppi_, "pixelsPerInch"}, {convergence_dots_, "convergenceDots"}, {fps_, "fps"}, {loops_, "loops"},
        {crf_, "videoQuality"}, {steady_, "steady"},
        {export_button_, "export"}, {export_animation_button_, "exportAnimation"}, {files_group_, "filesGroup"},
        {pattern_name_, "patternName"}, {source_, "source"}, {text_, "text"}, {font_button_, "font"},
        {open_model_button_, "openModel"}, {model_name_, "modelName"}, {turn_, "turn"}, {tilt_, "tilt"},
        {turntable_, "turntable"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
    // A number typed out of bounds is said with the box's name.
    for (QSpinBox* box : {width_, height_, seed_, oversampling_, ppi_, fps_, loops_}) {
        // The cast holds because spin_box() makes a BoundedSpinBox for each of these. A box made
        // in another way must not join the list.
        connect(static_cast<BoundedSpinBox*>(box), &BoundedSpinBox::out_of_bounds, this,
                [this, box](int typed, int taken) {
                    emit said(tr("%1 %2 is out of bounds, %3 to %4: %5 taken")
                                  .arg(box->accessibleName())
                                  .arg(typed)
                                  .arg(box->minimum())
                                  .arg(box->maximum())
                                  .arg(taken));
                });
    }
    // Scrolling the panel never changes a box the pointer passes over.
    guard_wheel_in(panel);
    set_tool_tips(panel);
    return panel;
}

// Fills the table that values(), set_values() and update_enabled() walk, then sets bounds and
// connects signals from it. The option's kind decides which controls a row must have. The rows are
// also loaded in this order: with both a text and a model given, the model's row comes later and
// decides the Source box.
void OptionsPanel::bind()
{
    // Each option of the table, its controls; the size's are the Size box
    // and the custom width and height.
    bindings_ = {
        {&row("fit"), stretch_, nullptr, nullptr},
        {&row("size"), nullptr, nullptr, size_label_},
        {&row("smooth"), smooth_, nullptr, nullptr},
        {&row("invert"), invert_, nullptr, nullptr},
        {&row("random-dot"), random_dots_, seed_, seed_label_},
        {&row("dot-colours"), nullptr, dot_colours_, dot_colours_label_},
        {&row("symmetric"), symmetric_, nullptr, nullptr},
        {&row("oversample"), nullptr, oversampling_, oversampling_label_},
        {&row("depth"), nullptr, depth_, depth_label_},
        {&row("dpi"), nullptr, ppi_, ppi_label_},
        {&row("dots"), convergence_dots_, nullptr, nullptr},
        {&row("scale-pattern"), scale_pattern_, nullptr, nullptr},
        {&row("fps"), nullptr, fps_, fps_label_},
        {&row("loop"), nullptr, loops_, loops_label_},
        {&row("crf"), nullptr, crf_, crf_label_},
        {&row("steady"), steady_, nullptr, nullptr},
        {&row("text"), nullptr, nullptr, text_label_, text_},
        {&row("font"), nullptr, nullptr, nullptr, font_button_},
        {&row("model"), nullptr, nullptr, nullptr, open_model_button_},
        {&row("view"), nullptr, nullptr, turn_label_, nullptr},
        {&row("turntable"), nullptr, turntable_, turntable_label_},
    };
    for (const Binding& binding : bindings_) {
        // The bounds and starting value come before the connection below. Otherwise setting them
        // would run user_changed() while later boxes still lack their bounds.
        if (binding.number != nullptr)
            set_bounds(binding.number, *binding.option);
        // controls_of() searches bindings_, so the table has to be filled before this loop. For
        // the size and the view it gives controls that the row itself does not hold.
        for (QWidget* control : controls_of(binding.option->name))
            control->setProperty("pictureOption", QString::fromLatin1(binding.option->name.data(),
                                                                       qsizetype(binding.option->name.size())));
        if (binding.box != nullptr)
            connect(binding.box, &QCheckBox::toggled, this, &OptionsPanel::user_changed);
        if (binding.number != nullptr)
            connect(binding.number, &QSpinBox::valueChanged, this, &OptionsPanel::user_changed);
    }
    // The size's row has no number, so the loop above did not connect these two.
    for (QSpinBox* box : {width_, height_})
        connect(box, &QSpinBox::valueChanged, this, &OptionsPanel::user_changed);
    // Play shows the frames at the animation's pace.
    connect(fps_, &QSpinBox::valueChanged, frames_, &FramePlayer::set_fps);
    connect(size_, &QComboBox::currentIndexChanged, this, &OptionsPanel::user_changed);
    // 0 is "by width", and "fixed" for the depth; between it and the least
    // density or depth there is nothing.
    skip_to_least(ppi_, int(row("dpi").min), ppi_last_);
    skip_to_least(depth_, int(row("depth").min / thousandths_a_per_cent), depth_last_);
}

// Gives the controls a user operates, without their labels. The size and the view have more
// controls than a row has places for, so they are answered before the search. An option that is
// not bound gives an empty list.
std::vector<QWidget*> OptionsPanel::controls_of(std::string_view option) const
{
    if (option == "size")
        return {size_, width_, height_};
    if (option == "view")
        return {turn_, tilt_};
    for (const Binding& binding : bindings_) {
        if (binding.option->name != option)
            continue;
        std::vector<QWidget*> controls;
        for (QWidget* control : std::initializer_list<QWidget*>{binding.box, binding.number, binding.other}) {
            if (control != nullptr)
                controls.push_back(control);
        }
        return controls;
    }
    return {};
}

SizeChoice OptionsPanel::size_choice() const
{
    return SizeChoice(size_->currentData().toInt());
}

// Reads the controls into fresh settings, handing most values to the converter's own take_option()
// as the text its option would carry. What is not given is left at its default: an unchecked flag,
// or a number below its option's bounds. It reads disabled controls as well, so update_enabled()
// can call it at any time after bind().
convert::PictureSettings OptionsPanel::values() const
{
    using convert::OptionKind;
    convert::PictureSettings values;
    values.fit = true;
    for (const Binding& binding : bindings_) {
        const convert::PictureOption& option = *binding.option;
        switch (option.kind) {
        case OptionKind::flag:
            if (binding.box->isChecked())
                convert::take_option(option, std::nullopt, values);
            break;
        case OptionKind::fit:
            convert::take_option(option, binding.box->isChecked() ? std::optional<std::string_view>("stretch")
                                                                  : std::nullopt,
                                 values);
            break;
        case OptionKind::whole_number:
            // Below the bounds: none (pixels per inch by the width).
            if (binding.number->value() >= option.min)
                convert::take_option(option, std::to_string(binding.number->value()), values);
            break;
        case OptionKind::share:
            // In per cent; below the bounds, none (the fixed law).
            if (binding.number->value() * thousandths_a_per_cent >= option.min)
                convert::take_option(
                    option, convert::share_text(std::int64_t{binding.number->value()} * thousandths_a_per_cent), values);
            break;
        case OptionKind::seed:
            // The seed's number counts only while its box is checked; the number box keeps its
            // value meanwhile.
            if (binding.box->isChecked())
                convert::take_option(option, std::to_string(binding.number->value()), values);
            break;
        case OptionKind::size:
            // Set whole, not checked: a size the controls allow but the
            // converter refuses is said when the picture is made.
            if (size_choice() == SizeChoice::custom)
                values.size = stereo::OutputSize{width_->value(), height_->value()};
            else
                values.size = size_of_choice(size_choice());
            break;
        case OptionKind::text:
            take_text(option, values);
            break;
        case OptionKind::texts:
            break;
        }
    }
    return values;
}

void OptionsPanel::take_text(const convert::PictureOption& option, convert::PictureSettings& values) const
{
    // The Source box decides which of these options are given, so a model stays remembered while a
    // text is shown. A text is passed even when empty; a font or a model is left out when empty,
    // and the view goes only with a model. A turn of 30 and a tilt of -15 are passed as "30,-15".
    const auto source = Source(source_->currentData().toInt());
    std::optional<std::string> value;
    if (option.name == "text" && source == Source::text)
        value = text_->toPlainText().toStdString();
    else if (option.name == "font" && source == Source::text && !font_.isEmpty())
        value = font_.toStdString();
    else if (option.name == "model" && source == Source::model && !model_.isEmpty())
        value = model_.toStdString();
    else if (option.name == "view" && source == Source::model && !model_.isEmpty())
        value = std::to_string(turn_->value()) + "," + std::to_string(tilt_->value());
    if (value)
        convert::take_option(option, *value, values);
}

void OptionsPanel::set_model(const QByteArray& file)
{
    model_ = file;
    model_name_->setText(QFileInfo(QFile::decodeName(file)).fileName());
    // The index may already be at the model, in which case Qt signals nothing, so the change is
    // announced explicitly below. loading_ silences the index when it does move, which leaves one
    // changed() in either case.
    loading_ = true;
    source_->setCurrentIndex(source_->findData(int(Source::model)));
    loading_ = false;
    user_changed();
}

void OptionsPanel::turn_view(int turn, int tilt)
{
    // Without a model in view, or with no movement, nothing is set and changed() is not emitted.
    if (Source(source_->currentData().toInt()) != Source::model || model_.isEmpty() || (turn == 0 && tilt == 0))
        return;
    loading_ = true;
    // Round past a half turn to the other end: the spin box's own wrapping
    // is for its arrows, and setValue would stop at the end.
    const int turned = ((turn_->value() + turn + 180) % 360 + 360) % 360 - 180;
    turn_->setValue(turned);
    tilt_->setValue(std::clamp(tilt_->value() + tilt, tilt_->minimum(), tilt_->maximum()));
    loading_ = false;
    user_changed();
}

// The reverse of values(): fills the controls from given settings without emitting changed().
// loading_ is a plain flag, not a count, so a function that sets and clears it, such as
// set_model() or set_frames(), must not be called in here; the rest of the loading would be taken
// for the user's edits.
void OptionsPanel::set_values(const convert::PictureSettings& values)
{
    using convert::OptionKind;
    loading_ = true;
    for (const Binding& binding : bindings_) {
        const convert::PictureOption& option = *binding.option;
        const bool given = convert::option_given(option, values);
        switch (option.kind) {
        case OptionKind::flag:
            binding.box->setChecked(given);
            break;
        case OptionKind::fit:
            binding.box->setChecked(values.stretch);
            break;
        case OptionKind::whole_number: {
            const std::vector<std::string> value = convert::option_values(option, values);
            // An option that is not given shows its default or the value for none, the same one
            // set_bounds() chose.
            binding.number->setValue(value.empty() ? shown_when_not_given(option, 1) : std::stoi(value.front()));
            break;
        }
        case OptionKind::share: {
            // To the nearest per cent.
            const auto* thousandths = &(values.*std::get<std::optional<int> convert::PictureSettings::*>(option.member));
            // Adding half a unit rounds: 334 thousandths become 339 / 10 = 33, and 335 become 340
            // / 10 = 34. No value shows as 0.
            binding.number->setValue(*thousandths ? (**thousandths + thousandths_a_per_cent / 2) / thousandths_a_per_cent : 0);
            break;
        }
        case OptionKind::seed:
            binding.box->setChecked(given);
            // Without a seed the number stays as it was. One greater than the box can hold is
            // shown as the box's maximum.
            if (given)
                binding.number->setValue(int(std::min<std::uint64_t>(*values.random_dot_seed,
                                                                     std::uint64_t(binding.number->maximum()))));
            break;
        case OptionKind::size: {
            // A size that equals a preset selects that preset, so 1920 × 1080 shows as full_hd and
            // 1000 × 700 as custom. An absent size equals none of them and stays as_map.
            SizeChoice choice = values.size ? SizeChoice::custom : SizeChoice::as_map;
            for (const auto& [preset, size] : preset_sizes) {
                if (values.size == size)
                    choice = preset;
            }
            size_->setCurrentIndex(size_->findData(int(choice)));
            if (values.size) {
                width_->setValue(values.size->width);
                height_->setValue(values.size->height);
            }
            break;
        }
        case OptionKind::text:
            set_text(option, values);
            break;
        case OptionKind::texts:
            break;
        }
    }
    // Taken here as well because valueChanged is silent when a value did not change, and
    // skip_to_least() would then compare the next step with a stale one.
    ppi_last_ = ppi_->value();
    depth_last_ = depth_->value();
    // Told directly for the same reason: if the box already held this number, its signal did not
    // reach the player.
    frames_->set_fps(fps_->value());
    loading_ = false;
    update_enabled();
}

// Loads one text option into the control or member that holds it. One that is not given clears its
// control, but the Source box moves only when a text or a model is given.
void OptionsPanel::set_text(const convert::PictureOption& option, const convert::PictureSettings& values)
{
    const std::vector<std::string> given = convert::option_values(option, values);
    const QString value = given.empty() ? QString() : QString::fromStdString(given.front());
    if (option.name == "text") {
        text_->setPlainText(value);
        if (!given.empty())
            source_->setCurrentIndex(source_->findData(int(Source::text)));
    } else if (option.name == "font") {
        font_ = value;
    } else if (option.name == "model") {
        model_ = value.toUtf8();
        model_name_->setText(QFileInfo(value).fileName());
        if (!given.empty())
            source_->setCurrentIndex(source_->findData(int(Source::model)));
    } else if (option.name == "view") {
        // A view that is absent or cannot be parsed falls back to the default one. The boxes hold
        // whole degrees, so an angle of 22.5 is shown as 23.
        const scene::View view = values.view ? convert::parse_view(*values.view).value_or(scene::View{}) : scene::View{};
        turn_->setValue(int(std::lround(view.yaw)));
        tilt_->setValue(int(std::lround(view.pitch)));
    }
}

std::uint64_t OptionsPanel::seed() const
{
    return std::uint64_t(seed_->value());
}

// Changes the number without announcing it: blocking the box's signals keeps user_changed() from
// running. A seed above the box's maximum is cut to it, and seed() then gives the cut number.
void OptionsPanel::set_seed(std::uint64_t seed)
{
    const QSignalBlocker quiet(seed_);
    seed_->setValue(int(std::min<std::uint64_t>(seed, std::uint64_t(seed_->maximum()))));
}

void OptionsPanel::use_pattern()
{
    // With its signal blocked, the box does not bring about the update, so update_enabled() is
    // called by hand to grey out the seed. changed() is not emitted.
    const QSignalBlocker quiet(random_dots_);
    random_dots_->setChecked(false);
    update_enabled();
}

void OptionsPanel::set_pattern_name(const QString& name)
{
    pattern_name_->setText(name);
}

void OptionsPanel::set_depth_map_name(const QString& name)
{
    depth_map_name_->setText(name);
}

void OptionsPanel::set_frames(int count, int current)
{
    // The player reports a frame set by the program as well; loading_ stops the panel from passing
    // that on as frame_changed().
    loading_ = true;
    if (count != frames_->frame_count())
        frames_->set_frame_count(count);
    frames_->set_frame(current);
    loading_ = false;
}

int OptionsPanel::frame() const
{
    return frames_->frame();
}

// The caller alone decides about these two buttons; update_enabled() does not touch them.
void OptionsPanel::set_export_enabled(bool picture, bool animation)
{
    export_button_->setEnabled(picture);
    export_animation_button_->setEnabled(animation);
}

void OptionsPanel::show_size(stereo::OutputSize size)
{
    // With a custom size the boxes hold the user's own numbers and must not be overwritten.
    // Otherwise they are disabled and show the size in use, which is also what the user starts
    // from on switching to Custom.
    if (size_choice() == SizeChoice::custom)
        return;
    // Both boxes are connected to user_changed(), so unblocked they would announce a displayed
    // size as an edit.
    const QSignalBlocker width_quiet(width_);
    const QSignalBlocker height_quiet(height_);
    width_->setValue(size.width);
    height_->setValue(size.height);
}

void OptionsPanel::update_enabled()
{
    // Each option's controls as the table says: those of the symmetric
    // rendering with it only, the dots' colours with random dots, pixels
    // per inch with either rendering (every picture here is sized); the
    // seed with random dots, the width and height with a custom size.
    const convert::PictureSettings now = values();
    // The table's general rule goes first and the lines after the loop have the last word on
    // controls that also depend on the panel's own state, such as the chosen source. Moved below
    // them, the loop would undo their answer.
    for (const Binding& binding : bindings_) {
        const bool in_force = convert::option_in_force(*binding.option, now, true);
        for (QWidget* control :
             std::initializer_list<QWidget*>{binding.box, binding.number, binding.label, binding.other}) {
            if (control != nullptr)
                control->setEnabled(in_force);
        }
    }
    seed_->setEnabled(random_dots_->isChecked());
    seed_label_->setEnabled(random_dots_->isChecked());
    // The source's own controls with it.
    const auto source = Source(source_->currentData().toInt());
    for (QWidget* control : std::initializer_list<QWidget*>{text_, text_label_, font_button_})
        control->setEnabled(source == Source::text);
    open_model_button_->setEnabled(source == Source::model);
    // Turning needs something to turn, so these stay grey until a model has been opened, even with
    // the model source chosen.
    for (QWidget* control : std::initializer_list<QWidget*>{turn_, turn_label_, tilt_, tilt_label_})
        control->setEnabled(source == Source::model && !model_.isEmpty());
    open_map_button_->setEnabled(source == Source::depth_map);
    const bool custom = size_choice() == SizeChoice::custom;
    width_->setEnabled(custom);
    height_->setEnabled(custom);
}

void OptionsPanel::user_changed()
{
    // Set while the program fills the controls. The function that set it refreshes the enabled
    // states and announces the change itself where that is needed.
    if (loading_)
        return;
    // Before the signal, so that whoever handles changed() finds the controls in their new state.
    update_enabled();
    emit changed();
}

bool OptionsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == files_group_) {
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            // Exactly one file is wanted, since there is one pattern. Accepting the drag is what
            // lets the drop follow; with no file or several, it is left to the base class.
            if (dropped_files(drag->mimeData()).size() == 1) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QList<QByteArray> files = dropped_files(drop->mimeData());
            // The count is checked again on the drop itself, because front() needs a file.
            // Returning true ends the event here.
            if (files.size() == 1) {
                drop->acceptProposedAction();
                emit pattern_dropped(files.front());
                return true;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace kovrel::studio

// What the studio has open and wants shown: the depth maps, their frames (a
// depth video's each of its own, as the converter takes them) and the frame, the
// pattern, the picture options, the recipe they make, the renders that make
// it, and what was last shown without a failure, to go back to after one.
#pragma once

#include "convert/settings.h"
#include "studio/recipe.h"
#include "studio/render_queue.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <cstdint>
#include <optional>

namespace kovrel::studio {

class StudioSession : public QObject {
    Q_OBJECT
public:
    explicit StudioSession(QObject* parent = nullptr);
    ~StudioSession() override;

    const QList<QByteArray>& depth_maps() const { return depth_maps_; }
    // The frames of the depth maps: a picture file one, a video each of its own.
    int frame_count() const { return int(frames_.size()); }
    // Whether an animation can be made: of two frames or more, or a model's
    // turntable.
    bool animates() const { return frame_count() > 1 || options_.model.has_value(); }
    int frame() const { return frame_; }
    // The file of the frame shown; empty with none open.
    QByteArray frame_file() const;
    const QByteArray& pattern() const { return pattern_; }
    const convert::PictureSettings& options() const { return options_; }

    // Each renders again, when a recipe is wanted.
    void open_depth_maps(const QList<QByteArray>& files);
    void open_pattern(const QByteArray& file);
    void set_frame(int frame);
    void set_options(const convert::PictureSettings& options);
    // The pattern kept from an earlier start: the one to go back to until
    // another is shown. Renders nothing.
    void keep_pattern(const QByteArray& file);

    // The recipe of the picture the preview should show now, when there are
    // a depth map and a pattern or random dots.
    std::optional<Recipe> wanted_recipe() const;
    // The picture shown, with its recipe; none before the first.
    const std::optional<Rendered>& shown() const { return shown_; }
    // Whether the shown picture is the one of the recipe wanted now.
    bool preview_is_current() const;
    // Asks for the wanted recipe's picture; with none wanted, forgets the
    // one shown and says so.
    void render();
    // Waits for every render begun to end.
    void wait() { queue_.wait(); }

signals:
    // The latest recipe's picture, now the one shown.
    void rendered(const kovrel::studio::Rendered& result);
    // The latest recipe failed; for a file that failed, the session has
    // gone back to what was shown before it (files_changed) and renders that.
    void failed(const kovrel::studio::RenderFailure& failure);
    // No recipe is wanted: no depth map, or no pattern nor random dots.
    void nothing_to_render();
    // The depth maps, the frame or the pattern changed by going back.
    void files_changed();

private:
    void show_rendered(const Rendered& result);
    void show_failure(const RenderFailure& failure);

    RenderQueue queue_;
    void count_frames();

    QList<QByteArray> depth_maps_;
    struct Frame {
        QByteArray file;
        std::optional<std::int64_t> video_frame;  // none: a picture file
    };
    QList<Frame> frames_;
    int frame_ = 0;
    QByteArray pattern_;
    convert::PictureSettings options_;
    std::uint64_t files_opened_ = 0;
    std::optional<Rendered> shown_;
    // What was last shown without a failure, for going back to it.
    QList<QByteArray> good_depth_maps_;
    int good_frame_ = 0;
    QByteArray good_pattern_;
};

} // namespace kovrel::studio

#include "studio/studio_session.h"

#include "convert/depth_frames.h"

#include <string>
#include <vector>

#include <algorithm>

namespace kovrel::studio {

StudioSession::StudioSession(QObject* parent) : QObject(parent)
{
    connect(&queue_, &RenderQueue::rendered, this, &StudioSession::show_rendered);
    connect(&queue_, &RenderQueue::failed, this, &StudioSession::show_failure);
}

StudioSession::~StudioSession() = default;

void StudioSession::open_depth_maps(const QList<QByteArray>& files)
{
    if (files.isEmpty())
        return;
    depth_maps_ = files;
    frame_ = 0;
    ++files_opened_;
    count_frames();
    render();
}

void StudioSession::count_frames()
{
    // A video that cannot be opened or counted is one frame, which fails
    // with the video's error as it is shown.
    std::vector<std::string> names;
    for (const QByteArray& file : depth_maps_)
        names.push_back(file.toStdString());
    frames_.clear();
    const convert::DepthFrames counted(names);
    for (const convert::DepthFrame& frame : counted.frames()) {
        const bool failed_video = frame.failure && !frame.video_frame;
        frames_.append({QByteArray::fromStdString(frame.file),
                        failed_video ? std::optional<std::int64_t>(0) : frame.video_frame});
    }
}

void StudioSession::open_pattern(const QByteArray& file)
{
    if (file.isEmpty())
        return;
    pattern_ = file;
    ++files_opened_;
    // A pattern chosen is the one wanted: random dots give way to it.
    options_.random_dot_seed.reset();
    render();
}

void StudioSession::keep_pattern(const QByteArray& file)
{
    pattern_ = file;
    good_pattern_ = file;
}

void StudioSession::set_frame(int frame)
{
    frame_ = frame;
    render();
}

void StudioSession::set_options(const convert::PictureSettings& options)
{
    options_ = options;
    render();
}

QByteArray StudioSession::frame_file() const
{
    return frames_.isEmpty() ? QByteArray() : frames_[std::clamp(frame_, 0, int(frames_.size()) - 1)].file;
}

std::optional<Recipe> StudioSession::wanted_recipe() const
{
    const bool random_dots = options_.random_dot_seed.has_value();
    // Text or a model gives the depth in a depth map's place.
    const bool source = options_.text || options_.model;
    if ((!source && depth_maps_.isEmpty()) || (!random_dots && pattern_.isEmpty()))
        return std::nullopt;
    Recipe recipe;
    if (source) {
        if (!random_dots)
            recipe.pattern = pattern_.toStdString();
        recipe.options = options_;
        recipe.files_opened = files_opened_;
        return recipe;
    }
    const int frame = std::clamp(frame_, 0, std::max(0, int(frames_.size()) - 1));
    if (frames_.isEmpty())
        return std::nullopt;
    recipe.depth_map = frames_[frame].file.toStdString();
    recipe.video_frame = frames_[frame].video_frame;
    if (!random_dots)
        recipe.pattern = pattern_.toStdString();
    recipe.options = options_;
    if (!recipe.options.size)
        recipe.size_of = depth_maps_.front().toStdString();  // every frame at the first one's size
    recipe.files_opened = files_opened_;
    return recipe;
}

bool StudioSession::preview_is_current() const
{
    const std::optional<Recipe> wanted = wanted_recipe();
    if (!wanted || !shown_)
        return false;
    return shown_->recipe == *wanted && shown_->ticket == queue_.latest();
}

void StudioSession::render()
{
    const std::optional<Recipe> recipe = wanted_recipe();
    if (!recipe) {
        shown_.reset();
        emit nothing_to_render();
        return;
    }
    queue_.request(*recipe);
}

void StudioSession::show_rendered(const Rendered& result)
{
    if (result.ticket != queue_.latest())
        return;
    shown_ = result;
    good_depth_maps_ = depth_maps_;
    good_frame_ = frame_;
    if (result.recipe.pattern)
        good_pattern_ = pattern_;  // read and shown: one to go back to
    emit rendered(result);
}

void StudioSession::show_failure(const RenderFailure& failure)
{
    if (failure.ticket != queue_.latest())
        return;
    if (failure.concern == RenderFailure::Concern::size) {
        // A size the controls allow but the converter refuses (too many
        // pixels): the picture shown stays.
        emit failed(failure);
        return;
    }
    // Back to what was shown before the file that failed, and only that:
    // the pattern, or the depth maps and the frame.
    bool changed = false;
    if (failure.concern == RenderFailure::Concern::pattern) {
        // Back to the pattern before; when that is the one that failed (one
        // remembered from an earlier start that is gone, say), to none.
        if (good_pattern_ == pattern_)
            good_pattern_.clear();
        changed = true;
        pattern_ = good_pattern_;
    } else {
        changed = depth_maps_ != good_depth_maps_ || frame_ != good_frame_;
        if (depth_maps_ != good_depth_maps_) {
            depth_maps_ = good_depth_maps_;
            count_frames();
        }
        frame_ = good_frame_;
    }
    emit failed(failure);
    emit files_changed();
    if (changed)
        render();
}

} // namespace kovrel::studio

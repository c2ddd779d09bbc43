// An animation exported from the studio: the converter's maker and its
// animation writer run on worker threads, the frames counted as they are
// encoded, and a stop asked for between frames that leaves no file.
#pragma once

#include "studio/recipe.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>

namespace kovrel::studio {

struct AnimationRequest {
    QList<QByteArray> depth_maps;  // the frames, in order
    Recipe recipe;                 // every option but the depth map; its size set
    int fps = 25;
    int loops = 0;
    QByteArray output;  // .gif or .webp, in any case
};

struct AnimationOutcome {
    bool written = false;
    bool cancelled = false;
    QString error;  // "NAME: TEXT (reason).", when it failed
    QString note;   // about the GIF's reduced colours, when they were
};

// Whether an output's name is one of an animation: ".gif" or ".webp".
bool is_animation_name(const QByteArray& output);

// Makes and saves the animation on the calling thread and as many more as
// there are cores. frame_done is called, from the calling thread, after
// each frame is encoded; stop is asked before each frame is begun. A
// stopped or failed export saves nothing: a file of the name stays as it
// was, and no temporary file is left.
AnimationOutcome export_animation(const AnimationRequest& request, const std::atomic<bool>& stop,
                                  const std::function<void(std::size_t frames_done)>& frame_done);

} // namespace kovrel::studio

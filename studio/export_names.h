// The names the studio's exports take: the one Export suggests, and what
// an animation's name and frames need (a picture's name is checked as the
// converter checks it, convert::picture_name_problem).
#pragma once

#include "convert/settings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kovrel::studio {

// The name an export dialog starts with: the depth map's base name with the
// extension (".png", ".gif"), in the folder given, or beside the map when
// that is empty. "/maps/torus.bmp" gives "FOLDER/torus.png".
QString suggested_export_name(const QByteArray& depth_map, const QString& folder, const QString& extension);

// A type Export Animation offers: the animated pictures the converter
// writes (GIF, WebP), then each video format of the video formats' table.
struct AnimationType {
    convert::Format format;
    QString filter;  // "GIF animation (*.gif)", "H.264 video (*.mp4)"
    QString suffix;  // "gif", the one a name typed without one is given
};
QList<AnimationType> animation_types();

// Why an animation cannot be exported under the name with so many frames,
// in the window's language; empty when it can. The name must end as one of
// the animation types does, and there must be two frames at least.
QString animation_export_problem(const QByteArray& name, int frames);

} // namespace kovrel::studio

// What Kovrel Studio remembers across starts: every picture option under its
// long name as kovrel-convert spells it (symmetric=true, dpi=92,
// size=1920x1080), checked as the converter checks it, and the files,
// folders and geometry. A value that is missing, of the wrong type or out of
// its bounds gives its default.
#pragma once

#include "convert/settings.h"
#include "stereo/random_dots.h"

#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QString>

class QSettings;

namespace kovrel::studio {

inline constexpr int recent_file_count = 8;

struct StudioSettings {
    // The picture options; a size of none is the depth map's own.
    convert::PictureSettings picture = default_picture();
    // The Seed box's value, kept with random dots off too ("seed").
    std::uint64_t seed = stereo::default_random_dot_seed;
    QByteArray pattern;  // a file name's bytes; empty for none
    QString open_folder;
    QString export_folder;
    QList<QByteArray> recent_files;  // depth maps, the latest first
    QByteArray geometry;             // QWidget::saveGeometry
    friend bool operator==(const StudioSettings&, const StudioSettings&) = default;

    // The options as the studio starts with them: the depth map read as a
    // picture and fitted, and each number at the table's default.
    static convert::PictureSettings default_picture();
};

StudioSettings load_settings(QSettings& settings);
void save_settings(QSettings& settings, const StudioSettings& values);

// The recent files with the name put first, once, and no more than kept.
QList<QByteArray> with_recent_file(QList<QByteArray> files, const QByteArray& name);

} // namespace kovrel::studio

// What Kovrel Studio remembers across starts: every picture option under its
// long name as kovrel-convert spells it (symmetric=true, dpi=92,
// size=1920x1080), checked as the converter checks it, and the files,
// folders and geometry. A value that is missing, of the wrong type or out of
// its bounds gives its default.
#pragma once

#include "convert/settings.h"
#include "stereo/random_dots.h"
#include "studio/recent_files.h"

#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QString>

class QSettings;

namespace kovrel::studio {


struct StudioSettings {
    // The picture options; a size of none is the depth map's own.
    convert::PictureSettings picture = default_picture();
    // The Seed box's value, kept with random dots off too ("seed").
    std::uint64_t seed = stereo::default_random_dot_seed;
    QByteArray pattern;  // a file name's bytes; empty for none
    QString open_folder;
    QString export_folder;
    RecentFiles recent_files;        // depth maps and sequences, the latest first
    QByteArray geometry;             // QWidget::saveGeometry
    friend bool operator==(const StudioSettings&, const StudioSettings&) = default;

    // The options as the studio starts with them: the depth map read as a
    // picture and fitted, and each number at the table's default.
    static convert::PictureSettings default_picture();
};

StudioSettings load_settings(QSettings& settings);
void save_settings(QSettings& settings, const StudioSettings& values);

// A remembered folder a file dialog starts in: none when it is gone or is
// no folder any more.
QString folder_for(const QString& remembered);

} // namespace kovrel::studio

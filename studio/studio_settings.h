// Every option of the studio window and what it remembers across starts:
// read from QSettings value by value, each one that is missing, of the
// wrong type or out of its range given its default.
#pragma once

#include "studio/recent_files.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QSettings;

namespace kovrel::studio {

// The sizes the Size box offers, in its order.
enum class SizeChoice { as_map, vga, full_hd, qhd, uhd, a4_landscape, custom };
inline constexpr int size_choice_count = 7;

struct Bounds {
    int min;
    int max;
};
inline constexpr Bounds seed_bounds{0, 2147483647};
inline constexpr Bounds fps_bounds{1, 100};
inline constexpr Bounds loop_bounds{0, 65535};
inline constexpr Bounds oversampling_bounds{1, 8};
inline constexpr Bounds ppi_bounds{50, 1200};  // or 0: by the width

struct StudioSettings {
    bool invert = false;
    bool smooth = false;
    bool random_dots = false;
    bool stretch = false;
    bool symmetric = false;
    bool convergence_dots = false;
    bool scale_pattern = false;
    int seed = 1;  // the converter's --random-dot seed when none is given
    SizeChoice size = SizeChoice::as_map;
    int width = 640;  // of the custom size
    int height = 480;
    int fps = 25;
    int loops = 0;  // for ever
    int oversampling = 4;  // the converter's own under --symmetric
    int pixels_per_inch = 0;  // by the width

    QByteArray pattern;  // a file name's bytes; empty for none
    QString open_folder;
    QString export_folder;
    RecentFiles recent_files;        // depth maps and sequences, the latest first
    QByteArray geometry;             // QWidget::saveGeometry
    friend bool operator==(const StudioSettings&, const StudioSettings&) = default;
};

StudioSettings load_settings(QSettings& settings);
void save_settings(QSettings& settings, const StudioSettings& values);

} // namespace kovrel::studio

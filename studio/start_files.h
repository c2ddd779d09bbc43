// What the studio opens as it starts: the files given on its command line;
// with no pattern given or kept, the sample pattern installed with Kovrel;
// with no depth map given and none opened before (a first start, from the
// desktop menu say), the installed sample torus. So that the first window
// a newcomer sees already shows a stereogram.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kovrel::studio {

class StudioWindow;

// The samples' names, as the install puts them into share/kovrel.
inline constexpr const char* sample_pattern_file = "vzor.bmp";
inline constexpr const char* sample_depth_map_file = "torus.bmp";

// share/kovrel beside the program's own bin folder, else in the XDG data
// folders; empty when neither holds the sample pattern.
QString installed_samples_folder();

struct StartFiles {
    QByteArray pattern;             // empty: none to open
    QList<QByteArray> depth_maps;   // empty: none to open
};

// The files to open at a start, given those named on the command line,
// whether a pattern (or random dots) is kept from the last start and
// whether Open Recent holds any entry; samples is
// installed_samples_folder(). A sample is only taken when it is there.
StartFiles start_files(const std::optional<QByteArray>& given_pattern, const QList<QByteArray>& given_depth_maps,
                       bool pattern_kept, bool opened_before, const QString& samples);

// Opens in the window what a start opens, given the files named on the
// command line, with the installed samples. A kept choice of random dots
// stays: the sample pattern is then not taken.
void open_start_files(StudioWindow& window, const std::optional<QByteArray>& given_pattern,
                      const QList<QByteArray>& given_depth_maps);

} // namespace kovrel::studio

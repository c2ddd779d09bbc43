/*
 * Chooses what the window shows at a start and opens it. installed_samples_folder() finds the
 * samples, start_files() decides from plain values without touching the window, and
 * open_start_files() feeds it the window's settings and carries out the result.
 */
#include "studio/start_files.h"

#include "studio/studio_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kovrel::studio {
namespace {

// Relative to bin/ of an installation, whatever its prefix.
constexpr const char* samples_beside_program = "../share/kovrel";
constexpr const char* samples_in_data_folder = "kovrel";

bool holds_samples(const QString& folder)
{
    // The pattern alone marks a samples folder; whether the torus is there too is asked in
    // sample().
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(sample_pattern_file)).isFile();
}

// The sample's name when it is there.
QByteArray sample(const QString& samples, const char* name)
{
    const QString file = QDir(samples).filePath(name);
    // An empty folder must be ruled out, as QDir takes it for the working folder and could find a
    // file of that name there.
    return !samples.isEmpty() && QFileInfo(file).isFile() ? QFile::encodeName(file) : QByteArray();
}

} // namespace

QString installed_samples_folder()
{
    // A program in /opt/kovrel/bin gives /opt/kovrel/share/kovrel.
    const QString beside =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(samples_beside_program));
    if (holds_samples(beside))
        return beside;
    // All the folders are looked through, since the first one of that name may lack the pattern.
    for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, samples_in_data_folder,
                                                           QStandardPaths::LocateDirectory)) {
        if (holds_samples(folder))
            return folder;
    }
    return {};
}

StartFiles start_files(const std::optional<QByteArray>& given_pattern, const QList<QByteArray>& given_depth_maps,
                       bool pattern_kept, bool opened_before, const QString& samples)
{
    StartFiles files;
    // A given pattern wins over a kept one; with one only kept, the result stays empty and nothing
    // is opened over it.
    if (given_pattern)
        files.pattern = *given_pattern;
    else if (!pattern_kept)
        files.pattern = sample(samples, sample_pattern_file);
    files.depth_maps = given_depth_maps;
    if (files.depth_maps.isEmpty() && !opened_before) {
        const QByteArray torus = sample(samples, sample_depth_map_file);
        if (!torus.isEmpty())
            files.depth_maps.append(torus);
    }
    return files;
}

void open_start_files(StudioWindow& window, const std::optional<QByteArray>& given_pattern,
                      const QList<QByteArray>& given_depth_maps)
{
    // Read before anything is opened, so that the choice rests on what was kept.
    const StudioSettings kept = window.current_settings();
    // Random dots kept on count as a pattern: the sample would take their place.
    const StartFiles files = start_files(given_pattern, given_depth_maps, !kept.pattern.isEmpty() || kept.picture.random_dot_seed.has_value(),
                                         !kept.recent_files.empty(), installed_samples_folder());
    if (!files.pattern.isEmpty())
        window.open_pattern(files.pattern);
    window.open_depth_maps(files.depth_maps);
}

} // namespace kovrel::studio

/*
 * Finds the samples installed with the program, copies the missing ones into the user's folder and
 * makes that the working folder. Entering the folder runs these steps in turn, and a failure is
 * only reported, so the program starts all the same.
 */
#include "app/user_folder.h"

#include "ui/main_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

namespace kovrel {

namespace {

// Relative to bin/ of an installation, whatever its prefix.
constexpr const char* samples_beside_program = "../share/kovrel";
constexpr const char* samples_in_data_folder = "kovrel";

bool holds_samples(const QString& folder)
{
    // An empty name is turned away first because QDir would take it for the current folder.
    return !folder.isEmpty() && QFile::exists(QDir(folder).filePath(ui::startup_pattern_file));
}

} // namespace

QString user_folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath(user_folder_name);
}

QString installed_samples_folder()
{
    // For a program in /usr/bin this gives /usr/share/kovrel.
    const QString beside = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(samples_beside_program));
    if (holds_samples(beside))
        return beside;
    // The folders come in order of priority, and the first that holds the pattern wins.
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, samples_in_data_folder, QStandardPaths::LocateDirectory)) {
        if (holds_samples(folder))
            return folder;
    }
    return {};
}

bool fill_user_folder(const QString& folder, const QString& samples)
{
    if (!QDir().mkpath(folder))
        return false;
    // Having no samples to copy still counts as success, and so does a failed copy below: the
    // result tells only whether the folder is there.
    if (samples.isEmpty())
        return true;
    for (const char* name : {ui::startup_pattern_file, sample_depth_map_file}) {
        const QString copy = QDir(folder).filePath(name);
        // QFile::copy never replaces a file; the check keeps a dangling
        // link, which is the user's too, from being written through.
        if (!QFileInfo(copy).exists() && !QFileInfo(copy).isSymLink())
            QFile::copy(QDir(samples).filePath(name), copy);
    }
    return true;
}

void enter_user_folder()
{
    const QString folder = user_folder();
    if (!fill_user_folder(folder, installed_samples_folder()) || !QDir::setCurrent(folder))
        std::fprintf(stderr, "kovrel: cannot work in %s\n", QFile::encodeName(folder).constData());
}

} // namespace kovrel

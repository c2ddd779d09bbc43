// The folder a start from the desktop menu works in: "Kovrel" in the user's
// pictures folder, where the start-up pattern is looked up and the file
// dialogs start. Every use copies into it each installed sample it lacks;
// files already there are the user's and stay as they are.
#pragma once

#include <QString>

namespace kovrel {

// The sample depth map installed beside the start-up pattern.
inline constexpr const char* sample_depth_map_file = "torus.bmp";
// The folder's name inside the pictures folder.
inline constexpr const char* user_folder_name = "Kovrel";

// The pictures folder as Qt knows it (the XDG user-dirs settings) plus
// "Kovrel".
QString user_folder();

// The installed samples: share/kovrel beside the program's own bin folder,
// else share/kovrel in the XDG data folders; empty when neither holds the
// start-up pattern.
QString installed_samples_folder();

// Makes folder if need be and copies into it each sample it lacks from
// samples. False when the folder cannot be made.
bool fill_user_folder(const QString& folder, const QString& samples);

// All of the above, and the folder becomes the working folder; when it
// cannot be made, the working folder stays as it is, with a warning on
// standard error.
void enter_user_folder();

} // namespace kovrel

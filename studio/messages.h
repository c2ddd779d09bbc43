// The window's own words for what the converter's parts report, readers'
// notes, warnings and errors: in the window's language, naming the window's
// controls where kovrel-convert names its options, and sizes with "×".
// The parts below report in kovrel-convert's English; what is known of it
// is said again here, and what is not passes as it is, its sizes with "×".
#pragma once

#include "convert/stereogram.h"
#include "stereo/output_size.h"

#include <QString>

#include <exception>
#include <string>

namespace kovrel::studio {

// "vzor.png is 80 × 60, larger than the 60 × 40 tile; only its top-left
// block is used (Scale pattern scales the whole pattern to the tile)".
QString pattern_fit_text(const QString& pattern, const convert::PatternFit& fit);

// A reader's or the palette's note, naming the file it is about when one
// is given: "map.gif: first frame of 12".
QString note_text(const QString& file, const std::string& note);

// A file that could not be read or written: "NAME: Bitmap image is not
// valid (7 bits per pixel).", or the text alone where it names the file.
QString failure_text(const QString& file, const std::exception& error);

// A size the converter refuses, with its bounds; for one it takes, the
// error's own text.
QString size_failure_text(stereo::OutputSize size, const std::exception& error);

// Every "W x H" of a text written "W × H".
QString with_times_sign(QString text);

} // namespace kovrel::studio

/*
 * Turns the reports and exceptions of the converter's parts into sentences for the window. A note
 * that arrives as English text is compared whole with a table of patterns, and the numbers it
 * captures go into the translated sentence; structured notes and pattern fits are worded from
 * their fields. Exceptions are told apart by type with dynamic_cast, and what() supplies the
 * wording for a type not listed. The translations share one context, kovrel::studio::Messages, and
 * nothing is remembered from one call to the next.
 */
#include "studio/messages.h"

#include "convert/exporting.h"
#include "picture/errors.h"
#include "scene/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <new>

namespace kovrel::studio {
namespace {

// The text comes from a variable, which lupdate cannot read. It must be a literal marked with
// QT_TRANSLATE_NOOP under this same context, or the lookup finds nothing and gives the English
// back.
QString translated(const char* text)
{
    return QCoreApplication::translate("kovrel::studio::Messages", text);
}

// kovrel-convert's notes as its parts write them, each with the window's
// words for it: the numbers and names it holds, in order, are %1, %2, ...
struct KnownNote {
    const char* english;  // a pattern matching the whole note
    const char* words;    // for tr(); QT_TRANSLATE_NOOP so that lupdate finds it
};

// A pattern has to match the whole note, so the order of the rows does not matter: "first frame of
// 12 or more; the file ends early" passes the first row by and stops at the second. A row needs as
// many capture groups as its words have markers.
const KnownNote known_notes[] = {
    {R"(first frame of (\d+))", QT_TRANSLATE_NOOP("kovrel::studio::Messages", "first frame of %1")},
    {R"(first frame of (\d+) or more; the file ends early)",
     QT_TRANSLATE_NOOP("kovrel::studio::Messages", "first frame of %1 or more; the file ends early")},
    {R"(first frame of (\d+) or more; the rest of the file is damaged)",
     QT_TRANSLATE_NOOP("kovrel::studio::Messages", "first frame of %1 or more; the rest of the file is damaged")},
    {R"(the file ends after its first frame)",
     QT_TRANSLATE_NOOP("kovrel::studio::Messages", "the file ends after its first frame")},
    {R"(the file is damaged after its first frame)",
     QT_TRANSLATE_NOOP("kovrel::studio::Messages", "the file is damaged after its first frame")},
    {R"(first page of (\d+))", QT_TRANSLATE_NOOP("kovrel::studio::Messages", "first page of %1")},
    {R"(an animated WebP of (\d+) frames: the first is read)",
     QT_TRANSLATE_NOOP("kovrel::studio::Messages", "an animated WebP of %1 frames: the first is read")},
};

// A full stop after the text, as kovrel-convert ends its messages, unless
// it ends in one or in a closing sign already.
QString ended(const QString& text)
{
    // The test goes by character code: "." is 46, and ")" and "!" lie below it, so a text ending
    // in one of them stays as it is, while a digit (from 48) or a letter gets the stop. back()
    // needs a character, hence the check for an empty text first.
    return text.isEmpty() || text.back().unicode() <= '.' ? text : text + QLatin1Char('.');
}

QString with_reason(const QString& text, const std::exception& error)
{
    // The reason is looked for in picture::Exception. Another type of error, or an empty reason,
    // leaves the text with just its full stop.
    const auto* known = dynamic_cast<const picture::Exception*>(&error);
    if (known == nullptr || known->reason().empty())
        return ended(text);
    // The stop goes outside the bracket, so the text must come without one of its own.
    return text + QStringLiteral(" (") + with_times_sign(QString::fromStdString(known->reason())) + QStringLiteral(").");
}

} // namespace

QString with_times_sign(QString text)
{
    // Digits are required on both sides, so an x between words stays. In "640 x 480" the match is
    // "0 x 4", and the two captured digits are put back around the sign. Static, so that the
    // expression is compiled once.
    static const QRegularExpression times(QStringLiteral(R"((\d) x (\d))"));
    return text.replace(times, QStringLiteral("\\1 × \\2"));
}

QString pattern_fit_text(const QString& pattern, const convert::PatternFit& fit)
{
    // This opening ends in a comma, so the caller is expected to pass a fit with at least one of
    // its two flags set.
    QString text = QCoreApplication::translate("kovrel::studio::Messages", "%1 is %2 × %3, ").arg(pattern).arg(fit.pattern_width).arg(fit.pattern_height);
    if (fit.smaller)
        text += QCoreApplication::translate("kovrel::studio::Messages", "smaller than the %1 × %2 tile; the rest is background")
                    .arg(fit.tile_width)
                    .arg(fit.tile_height);
    if (fit.smaller && fit.larger)
        text += QStringLiteral(", ");
    // With both flags set the tile's size has been named already, so the first wording has no
    // markers. The two arg calls belong to the second wording alone.
    if (fit.larger)
        text += fit.smaller ? QCoreApplication::translate("kovrel::studio::Messages", "and larger in part; only its top-left block is used (Scale pattern scales "
                                         "the whole pattern to the tile)")
                            : QCoreApplication::translate("kovrel::studio::Messages", "larger than the %1 × %2 tile; only its top-left block is used (Scale pattern "
                                         "scales the whole pattern to the tile)")
                                  .arg(fit.tile_width)
                                  .arg(fit.tile_height);
    return text;
}

QString note_text(const QString& file, const std::string& note)
{
    const QString english = QString::fromStdString(note);
    QString said = with_times_sign(english);
    for (const KnownNote& known : known_notes) {
        const QRegularExpression form(QRegularExpression::anchoredPattern(QString::fromLatin1(known.english)));
        // Matched against the English as it came, not the copy with "×", since the patterns follow
        // the converter's spelling.
        const QRegularExpressionMatch match = form.match(english);
        if (!match.hasMatch())
            continue;
        said = translated(known.words);
        // Capture 0 is the whole note, so counting starts at 1. arg fills the lowest marker left,
        // which puts the captures into %1, %2 and so on in turn.
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            said = said.arg(match.captured(i));
        break;
    }
    return file.isEmpty() ? said : file + QStringLiteral(": ") + said;
}

QString note_text(const convert::Note& note)
{
    const QString file = QString::fromStdString(convert::shown_file(note.file));
    switch (note.kind) {
    case convert::Note::Kind::read:
        return note_text(file, note.text);
    case convert::Note::Kind::not_a_classic_map:
        // The window reads every map as a picture: no --fit to point to.
        return QCoreApplication::translate("kovrel::studio::Messages",
                                           "%1 is not a 640 × 480 8-bit gray BMP (%2); converted from byte 1078 as "
                                           "it stands")
            .arg(file, with_times_sign(QString::fromStdString(note.text)));
    case convert::Note::Kind::gif_colours_reduced:
        return QCoreApplication::translate("kovrel::studio::Messages",
                                           "the tile of %1 has %2 colours, more than a GIF holds; reduced to %3 "
                                           "without dithering")
            .arg(file)
            .arg(note.count)
            .arg(note.reduced_to);
    case convert::Note::Kind::gif_means_nearest:
        return QCoreApplication::translate("kovrel::studio::Messages",
                                           "the means of the tile's colours that Symmetric rendering draws are more "
                                           "than a GIF holds; each is drawn in the nearest of %1 colours")
            .arg(note.count);
    }
    // Reached when the kind is none of those above: a kind added without a case of its own would
    // show as the bare file name.
    return file;
}

QString failure_text(const QString& file, const std::exception& error)
{
    // The first type that fits decides, so a check for a derived type belongs above the one for
    // its base.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return file + QStringLiteral(": ") + QCoreApplication::translate("kovrel::studio::Messages", "Out of memory.");
    // A font's or a model's error names it, and says why, as the converter says it.
    if (dynamic_cast<const scene::SceneError*>(&error) != nullptr)
        return QString::fromStdString(error.what());
    // The texts the errors carry, each said again; any other passes as it is.
    if (dynamic_cast<const picture::EFOpenError*>(&error) != nullptr)
        return with_reason(QCoreApplication::translate("kovrel::studio::Messages", "Cannot open file %1").arg(file), error);
    if (dynamic_cast<const picture::EFCreateError*>(&error) != nullptr)
        return with_reason(QCoreApplication::translate("kovrel::studio::Messages", "Cannot create file %1").arg(file), error);
    // The texts chosen below do not name the file, so it is put in front of them at the end.
    QString text;
    if (dynamic_cast<const picture::EInvalidGraphic*>(&error) != nullptr)
        text = QCoreApplication::translate("kovrel::studio::Messages", "Bitmap image is not valid");
    else if (dynamic_cast<const picture::EReadError*>(&error) != nullptr)
        text = QCoreApplication::translate("kovrel::studio::Messages", "Stream read error");
    else if (dynamic_cast<const picture::EWriteError*>(&error) != nullptr)
        text = QCoreApplication::translate("kovrel::studio::Messages", "Stream write error");
    else
        text = with_times_sign(QString::fromStdString(error.what()));
    // A model's or a font's error names the file itself, as the converter
    // says it.
    if (dynamic_cast<const scene::SceneError*>(&error) != nullptr)
        return QString::fromStdString(convert::failure_message(QFile::encodeName(file).toStdString(), error));
    return file + QStringLiteral(": ") + with_reason(text, error);
}

QString size_failure_text(stereo::OutputSize size, const std::exception& error)
{
    // The size is checked again to find the cause. If it is within the bounds, something else
    // failed, and the error speaks for itself.
    if (!stereo::output_size_problem(size.width, size.height))
        return with_times_sign(QString::fromStdString(convert::error_text(error)));
    // The power 2^26 is written into the sentence, so it has to change together with
    // max_output_pixels.
    return QCoreApplication::translate("kovrel::studio::Messages", "%1 × %2 cannot be made: the width must be %3 to %4, the height %5 to %6, and width × height "
                      "at most %7 pixels (2^26).")
        .arg(size.width)
        .arg(size.height)
        .arg(stereo::min_output_width)
        .arg(stereo::max_output_width)
        .arg(stereo::min_output_height)
        .arg(stereo::max_output_height)
        .arg(stereo::max_output_pixels);
}

} // namespace kovrel::studio

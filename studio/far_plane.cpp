/*
 * Turns the far plane's separation from pixels into millimetres, and that result into a translated
 * sentence. far_plane() asks the stereo code for the separation, picks the density it is seen at
 * and compares the width with eye_distance_mm; far_plane_text() only formats what it is given. For
 * example, 252 pixels at 96 per inch are 252 / 96 * 25.4, about 66.7 mm, which is past the limit
 * of 63.5 and adds the warning.
 */
#include "studio/far_plane.h"

#include "stereo/sized_conversion.h"
#include "stereo/symmetric.h"

#include <QCoreApplication>
#include <QLocale>

#include <stdexcept>

namespace kovrel::studio {
namespace {

constexpr double millimetres_per_inch = 25.4;

} // namespace

std::optional<FarPlane> far_plane(stereo::OutputSize size, bool symmetric, std::optional<int> chosen_dpi,
                                  double screen_dpi)
{
    FarPlane far;
    try {
        // The separation as the renderers draw it: the classic one's whole
        // pixels, the symmetric one's exact 68 f.
        far.pixels = symmetric ? stereo::symmetric_geometry(size, stereo::default_oversample, chosen_dpi).far_separation()
                               : double(stereo::geometry_for(size).separation[0]);
    } catch (const std::invalid_argument&) {
        // Only a refused size becomes an empty result; an exception of another type passes on to
        // the caller.
        return std::nullopt;
    }
    // A chosen density counts only for symmetric rendering. The classic geometry does not take it,
    // so a classic picture is measured at the screen's density even when one is chosen.
    far.screens_density = !(symmetric && chosen_dpi);
    far.pixels_per_inch = far.screens_density ? screen_dpi : double(*chosen_dpi);
    // Written as a negation so that NaN is turned away along with zero and negative densities,
    // before the division below.
    if (!(far.pixels_per_inch > 0))
        return std::nullopt;
    far.millimetres = far.pixels / far.pixels_per_inch * millimetres_per_inch;
    far.too_wide = far.millimetres > eye_distance_mm;
    return far;
}

QString far_plane_text(const FarPlane& far)
{
    // A whole separation is written without decimals, "204", and a fractional one with a single
    // decimal, "204.5".
    const QString pixels = QLocale().toString(far.pixels, 'f', far.pixels == double(qRound64(far.pixels)) ? 0 : 1);
    const QString millimetres = QLocale().toString(far.millimetres, 'f', 1);
    // Rounded for reading only; the millimetres were worked out from the unrounded density.
    const QString density = QString::number(qRound(far.pixels_per_inch));
    QString text = far.screens_density
                       ? QCoreApplication::translate("kovrel::studio::FarPlane",
                                                     "Far plane %1 px apart, %2 mm at the screen's %3 pixels per inch")
                       : QCoreApplication::translate("kovrel::studio::FarPlane",
                                                     "Far plane %1 px apart, %2 mm at %3 pixels per inch");
    text = text.arg(pixels, millimetres, density);
    if (far.too_wide)
        text += QStringLiteral(" — ")
                + QCoreApplication::translate("kovrel::studio::FarPlane", "wider than the eyes' %1 mm: hard to fuse")
                      .arg(QLocale().toString(eye_distance_mm, 'f', 1));
    return text;
}

} // namespace kovrel::studio

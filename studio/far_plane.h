// How far apart the far plane repeats in a picture, in pixels and on the
// screen or print: wall-eyed, the eyes cannot look wider apart than they
// are, so a separation past a typical distance between them cannot be fused.
#pragma once

#include "stereo/output_size.h"

#include <QString>

#include <optional>

namespace kovrel::studio {

// A wide distance between the eyes: 2.5 inches.
inline constexpr double eye_distance_mm = 63.5;

struct FarPlane {
    double pixels = 0;            // the far plane's separation in the picture
    double pixels_per_inch = 0;   // the density it is seen at
    bool screens_density = false; // that density is the screen's, none being chosen
    double millimetres = 0;       // the separation seen at that density
    bool too_wide = false;        // wider than eye_distance_mm
};

// The far plane of a picture of the size, rendered classic or symmetric
// (with the pixels per inch chosen, or by the width), seen at the chosen
// pixels per inch or else at the screen's. A size the converter refuses
// gives none, as does a density of zero.
std::optional<FarPlane> far_plane(stereo::OutputSize size, bool symmetric, std::optional<int> chosen_dpi,
                                  double screen_dpi);

// What the status bar says of it, in the window's language:
// "Far plane 204 px apart, 54.0 mm at 96 pixels per inch (the screen's)",
// with a warning when it is too wide.
QString far_plane_text(const FarPlane& far);

} // namespace kovrel::studio

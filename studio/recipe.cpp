#include "studio/recipe.h"

namespace kovrel::studio {

convert::PictureSettings picture_settings(const Recipe& recipe, stereo::OutputSize size)
{
    convert::PictureSettings settings;
    settings.fit = true;
    settings.size = size;
    settings.stretch = recipe.stretch;
    settings.smooth = recipe.smooth;
    settings.invert = recipe.invert;
    if (!recipe.pattern)
        settings.random_dot_seed = recipe.seed;
    settings.symmetric = recipe.symmetric;
    if (recipe.symmetric) {
        settings.oversample = recipe.oversample;
        settings.dpi = recipe.dpi;
    }
    settings.dots = recipe.dots;
    settings.scale_pattern = recipe.scale_pattern;
    return settings;
}

} // namespace kovrel::studio

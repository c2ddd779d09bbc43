/*
 * Builds the converter's settings for one picture from a recipe, starting from the defaults.
 */
#include "studio/recipe.h"

#include "convert/options.h"

namespace kovrel::studio {

convert::PictureSettings picture_settings(const Recipe& recipe, stereo::OutputSize size)
{
    convert::PictureSettings settings;
    for (const convert::PictureOption& option : convert::picture_options()) {
        if (convert::option_in_force(option, recipe.options, false))
            convert::copy_option(option, recipe.options, settings);
    }
    // Set after the loop, so that these hold whatever was copied.
    settings.fit = true;
    settings.size = size;
    return settings;
}

} // namespace kovrel::studio

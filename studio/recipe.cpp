#include "studio/recipe.h"

#include "convert/options.h"

namespace kovrel::studio {

namespace {

convert::PictureSettings settings_in_force(const Recipe& recipe, stereo::OutputSize size, bool animation)
{
    convert::PictureSettings settings;
    for (const convert::PictureOption& option : convert::picture_options()) {
        if (convert::option_in_force(option, recipe.options, animation))
            convert::copy_option(option, recipe.options, settings);
    }
    settings.fit = true;
    settings.size = size;
    return settings;
}

} // namespace

convert::PictureSettings picture_settings(const Recipe& recipe, stereo::OutputSize size)
{
    return settings_in_force(recipe, size, false);
}

convert::PictureSettings animation_settings(const Recipe& recipe, stereo::OutputSize size)
{
    return settings_in_force(recipe, size, true);
}

} // namespace kovrel::studio

/*
 * Makes a white output picture when none is held, otherwise hands out the one already drawn on.
 */
#include "picture/headless_target.h"

#include "picture/stereo_view.h"

namespace kovrel {

stereo::Raster HeadlessTarget::output_picture()
{
    if (output_.empty())
        output_ = picture::white_picture(stereo::picture_width, stereo::picture_height);
    return picture::stereo_raster(output_);
}

} // namespace kovrel

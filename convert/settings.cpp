/*
 * Gives formats their names and picks an animation's format from the user's choice or else the
 * output's name.
 */
#include "convert/settings.h"

#include "picture/formats.h"

namespace kovrel::convert {

const char* format_name(Format format)
{
    switch (format) {
    case Format::bmp: return "BMP";
    case Format::png: return "PNG";
    case Format::gif: return "GIF";
    case Format::webp: return "WebP";
    }
    return "BMP";
}

std::optional<Format> animation_format(const std::string& output, std::optional<Format> chosen)
{
    // An explicit choice wins over the name: PNG chosen for "a.gif" gives nothing.
    if (chosen)
        return chosen == Format::gif || chosen == Format::webp ? chosen : std::nullopt;
    const picture::PictureFormat* named = picture::format_named_by(output);
    for (const Format format : {Format::gif, Format::webp}) {
        // Compares addresses, so both lookups must return the same object for a format.
        if (named != nullptr && named == picture::format_called(format_name(format)))
            return format;
    }
    return std::nullopt;
}

} // namespace kovrel::convert

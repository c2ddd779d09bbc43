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
    case Format::mkv:
    case Format::mp4:
    case Format::webm: return video::video_format(*video_container(format)).name.data();
    }
    return "BMP";
}

std::optional<video::Container> video_container(Format format)
{
    switch (format) {
    case Format::mkv: return video::Container::mkv;
    case Format::mp4: return video::Container::mp4;
    case Format::webm: return video::Container::webm;
    default: return std::nullopt;
    }
}

bool is_video(Format format)
{
    return video_container(format).has_value();
}

std::optional<Format> animation_format(const std::string& output, std::optional<Format> chosen)
{
    if (chosen)
        return chosen == Format::bmp || chosen == Format::png ? std::nullopt : chosen;
    const picture::PictureFormat* named = picture::format_named_by(output);
    for (const Format format : {Format::gif, Format::webp}) {
        if (named != nullptr && named == picture::format_called(format_name(format)))
            return format;
    }
    for (const Format format : {Format::mkv, Format::mp4, Format::webm}) {
        if (video::video_format_named_by(output) == &video::video_format(*video_container(format)))
            return format;
    }
    return std::nullopt;
}

} // namespace kovrel::convert

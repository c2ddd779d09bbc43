/*
 * Ties each Format to its row in the picture format table and settles which one an output's name
 * stands for. A Format reaches its row through format_name and format_called, and rows are
 * compared by address. A chosen format goes before the name. picture_format falls back to BMP
 * without a word, even for a name of another kind, which is what picture_name_problem reports.
 */
#include "convert/settings.h"

#include "picture/formats.h"

#include <algorithm>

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
    if (chosen)
        return chosen == Format::gif || chosen == Format::webp ? chosen : std::nullopt;
    const picture::PictureFormat* named = picture::format_named_by(output);
    for (const Format format : {Format::gif, Format::webp}) {
        if (named != nullptr && named == picture::format_called(format_name(format)))
            return format;
    }
    return std::nullopt;
}

namespace {

constexpr Format picture_formats[]{Format::png, Format::bmp};
constexpr Format animation_formats[]{Format::gif, Format::webp};

const picture::PictureFormat& row_of(Format format)
{
    // The lookup is dereferenced unchecked, so format_name must give a name that the table holds.
    return *picture::format_called(format_name(format));
}

} // namespace

std::span<const Format> picture_formats_written()
{
    return picture_formats;
}

std::span<const Format> animation_formats_written()
{
    return animation_formats;
}

std::vector<std::string_view> picture_format_names_written()
{
    std::vector<std::string_view> names;
    // Walking the table outside and the written formats inside gives the names in the table's
    // order, not in that of picture_formats.
    for (const picture::PictureFormat& format : picture::picture_formats()) {
        for (const Format written : picture_formats) {
            if (&format == &row_of(written))
                names.push_back(format.name);
        }
    }
    return names;
}

std::vector<std::string_view> format_extensions(Format format)
{
    std::vector<std::string_view> extensions;
    std::string_view rest = row_of(format).extensions;
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        // At the last ending space is npos, and substr takes all that is left; ".a .b" gives ".a",
        // then ".b". The views point into the table's own text.
        extensions.push_back(rest.substr(0, space));
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return extensions;
}

Format picture_format(const std::string& output, std::optional<Format> chosen)
{
    if (chosen)
        return *chosen;
    const picture::PictureFormat* named = picture::format_named_by(output);
    for (const Format format : picture_formats) {
        // An unknown ending leaves named null, which equals no row's address, so the loop falls
        // through to BMP.
        if (named == &row_of(format))
            return format;
    }
    return Format::bmp;
}

std::optional<std::string> picture_name_problem(const std::string& output)
{
    const picture::PictureFormat* named = picture::format_named_by(output);
    // The null test comes first because named is dereferenced below; an unknown ending is no
    // problem.
    if (named == nullptr || std::ranges::any_of(picture_formats, [&](Format f) { return named == &row_of(f); }))
        return std::nullopt;
    std::string written;
    std::string endings;
    const std::vector<std::string_view> names = picture_format_names_written();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Three names would be joined as "A, B and C", two as "A and B".
        const std::string_view separator = i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        written += std::string(separator) + std::string(names[i]);
        endings += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ")
            + std::string(picture::main_extension(*picture::format_called(names[i])));
    }
    return "'" + output + "' names a " + std::string(named->name) + " file, and only " + written
        + " are written: name it " + endings;
}

} // namespace kovrel::convert

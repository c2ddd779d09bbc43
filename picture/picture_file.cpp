/*
 * Opens picture files and picks the reader that decodes them. The loading functions open a
 * descriptor, wrap it in an input and pass that on; the shorter overloads fill in default
 * arguments and end in the fullest one. There the first bytes choose the format and are then put
 * back in front of the input, so the reader starts from the beginning even on a pipe.
 */
#include "picture/picture_file.h"

#include "picture/bmp_reader.h"
#include "picture/errors.h"
#include "picture/formats.h"
#include "picture/input.h"
#include "rtl/file_descriptor.h"

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>

namespace picture {

rtl::FileDescriptor open_picture_file(const std::string& file_name)
{
    // O_NOCTTY keeps a terminal opened by name from becoming the process's controlling terminal.
    rtl::FileDescriptor fd = rtl::open_file(file_name, O_RDONLY | O_NOCTTY);
    struct stat status {};
    // A folder can be opened read-only without error, so it has to be refused by its mode.
    if (!fd.is_open() || fstat(fd.get(), &status) != 0 || S_ISDIR(status.st_mode))
        throw EFOpenError(file_name);
    return fd;
}

Raster load_bmp_file(const std::string& file_name)
{
    const rtl::FileDescriptor fd = open_picture_file(file_name);
    FileInput input(fd.get());
    return read_bmp(input);
}

Raster read_picture(Input& input, std::vector<std::string>& notes)
{
    return read_picture(input, notes, WantedSize());
}

Raster read_picture(Input& input, std::vector<std::string>& notes, const WantedSize& wanted)
{
    std::array<std::uint8_t, format_signature_size> start{};
    const std::size_t got = input.read(start.data(), start.size());
    // Covers only the bytes that came, as a short input may not fill the array.
    const std::span<const std::uint8_t> taken(start.data(), got);
    refuse_unread_format(taken);
    const PictureFormat* format = format_of(taken);
    PrefixedInput whole(taken, input);
    const PictureFormat& read = format != nullptr ? *format : bmp_format();
    // A format without a reduced reader is read in full, whatever size is wanted.
    if (wanted && read.read_reduced_pattern != nullptr)
        return read.read_reduced_pattern(whole, notes, wanted);
    return read.read_pattern(whole, notes);
}

Raster read_picture(Input& input)
{
    std::vector<std::string> notes;
    return read_picture(input, notes);
}

Raster load_picture_file(const std::string& file_name, std::vector<std::string>& notes)
{
    return load_picture_file(file_name, notes, WantedSize());
}

Raster load_picture_file(const std::string& file_name, std::vector<std::string>& notes, const WantedSize& wanted)
{
    const rtl::FileDescriptor fd = open_picture_file(file_name);
    FileInput input(fd.get());
    return read_picture(input, notes, wanted);
}

Raster load_picture_file(const std::string& file_name)
{
    std::vector<std::string> notes;
    return load_picture_file(file_name, notes);
}

} // namespace picture

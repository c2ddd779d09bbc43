/*
 * Delivers bytes in order from memory, from a descriptor, or from a prefix in memory followed by
 * another input. Each source only moves forward, so reads and skips must come in the order of the
 * data. Skipping reads and discards unless the source knows its length.
 */
#include "picture/input.h"

#include "picture/errors.h"
#include "rtl/file_descriptor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace picture {

bool Input::skip(std::uint64_t count)
{
    std::array<std::uint8_t, 16 * 1024> discarded;
    // A count of 40000 takes reads of 16384, 16384 and 7232 bytes; the minimum is taken in 64
    // bits, before the cast could cut a huge count.
    while (count > 0) {
        const std::size_t got = read(discarded.data(), static_cast<std::size_t>(std::min<std::uint64_t>(count, discarded.size())));
        if (got == 0)
            return false;
        count -= got;
    }
    return true;
}

std::size_t MemoryInput::read(std::uint8_t* out, std::size_t size)
{
    const std::size_t count = std::min(size, bytes_.size());
    if (count > 0)
        std::memcpy(out, bytes_.data(), count);
    bytes_ = bytes_.subspan(count);
    return count;
}

bool MemoryInput::skip(std::uint64_t count)
{
    // Too long a skip uses up what is left, as reading through would.
    if (count > bytes_.size()) {
        bytes_ = {};
        return false;
    }
    bytes_ = bytes_.subspan(static_cast<std::size_t>(count));
    return true;
}

FileInput::FileInput(int fd) : fd_(fd)
{
    struct stat status {};
    // Files under /proc call themselves regular and empty whatever they
    // hold, so an empty file is read through like a pipe.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= 0 && at <= status.st_size) {
            seekable_ = true;
            size_ = static_cast<std::uint64_t>(status.st_size);
            position_ = static_cast<std::uint64_t>(at);
        }
    }
}

std::size_t FileInput::read(std::uint8_t* out, std::size_t size)
{
    const rtl::ReadResult got = rtl::read_fully(fd_, out, size);
    if (got.error != 0)
        throw EReadError();
    position_ += got.count;
    return got.count;
}

bool FileInput::skip(std::uint64_t count)
{
    if (!seekable_)
        return Input::skip(count);
    // A file that grew since it was opened is still read only as far as
    // its size then.
    if (count > size_ - std::min(position_, size_) || count > std::uint64_t{std::numeric_limits<off_t>::max()})
        return false;
    if (lseek(fd_, static_cast<off_t>(count), SEEK_CUR) < 0)
        throw EReadError();
    position_ += count;
    return true;
}

std::optional<std::uint64_t> FileInput::remaining() const
{
    if (!seekable_)
        return std::nullopt;
    // Reads can carry position_ beyond size_ when the file grows: at 120 of 100 the minimum gives
    // 0, where plain unsigned subtraction would wrap.
    return size_ - std::min(position_, size_);
}

std::size_t PrefixedInput::read(std::uint8_t* out, std::size_t size)
{
    const std::size_t from_prefix = prefix_.read(out, size);
    // With 8 bytes in the prefix and 20 wanted, 12 come from rest_, stored at out + 8.
    return from_prefix + (from_prefix < size ? rest_.read(out + from_prefix, size - from_prefix) : 0);
}

bool PrefixedInput::skip(std::uint64_t count)
{
    // MemoryInput always gives a length, so this optional is never empty.
    const std::uint64_t in_prefix = *prefix_.remaining();
    if (count <= in_prefix)
        return prefix_.skip(count);
    prefix_.skip(in_prefix);
    return rest_.skip(count - in_prefix);
}

std::optional<std::uint64_t> PrefixedInput::remaining() const
{
    const auto rest = rest_.remaining();
    if (!rest)
        return std::nullopt;
    return *prefix_.remaining() + *rest;
}

} // namespace picture

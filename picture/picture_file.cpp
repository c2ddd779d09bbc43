#include "picture/picture_file.h"

#include "picture/bmp_reader.h"
#include "picture/bmp_writer.h"
#include "picture/errors.h"
#include "picture/input.h"
#include "picture/png.h"
#include "picture/png_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <random>
#include <span>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace picture {
namespace {

// Closes a descriptor when it goes out of scope, unless released first.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    // Closes now and says whether the system took everything written.
    bool close()
    {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// ---------------------------------------------------------------------------
// Writing.

// Writes the pieces in order, from offset on (or at the current position),
// going on after short writes. False when a write fails.
bool write_pieces(int fd, FilePieces pieces, std::optional<off_t> offset)
{
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (const auto piece : pieces) {
        if (!piece.empty())
            vectors.push_back({const_cast<std::uint8_t*>(piece.data()), piece.size()});
    }
    std::size_t first = 0;
    while (first < vectors.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - first, IOV_MAX));
        const ssize_t written = offset ? pwritev(fd, vectors.data() + first, count, *offset)
                                       : writev(fd, vectors.data() + first, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        if (offset)
            *offset += written;
        // Step over what went out: whole pieces, then part of the next.
        auto left = static_cast<std::size_t>(written);
        while (first < vectors.size() && left >= vectors[first].iov_len)
            left -= vectors[first++].iov_len;
        if (left > 0) {
            vectors[first].iov_base = static_cast<std::uint8_t*>(vectors[first].iov_base) + left;
            vectors[first].iov_len -= left;
        }
    }
    return true;
}

std::uint64_t total_size(FilePieces pieces)
{
    std::uint64_t size = 0;
    for (const auto piece : pieces)
        size += piece.size();
    return size;
}

// ---------------------------------------------------------------------------
// Where a save goes.

enum class TargetKind {
    new_file,  // nothing there yet
    regular,   // a regular file to replace
    special,   // a device, pipe or socket to write into
};

struct Target {
    TargetKind kind;
    std::string path;  // the file itself, links followed
    struct stat status {};
};

std::string folder_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

// Follows a link that leads nowhere yet, as opening it to create would:
// the file is made where the last link points. Loops end in failure.
std::optional<std::string> end_of_dangling_link(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0)
            return errno == ENOENT ? std::optional(path) : std::nullopt;
        if (!S_ISLNK(status.st_mode))
            return std::nullopt;  // it appeared meanwhile
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            return std::nullopt;
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : joined(folder_of(path), target);
    }
    return std::nullopt;
}

Target find_target(const std::string& file_name)
{
    Target target{TargetKind::new_file, file_name};
    if (stat(file_name.c_str(), &target.status) == 0) {
        if (S_ISDIR(target.status.st_mode))
            throw EFCreateError(file_name);
        if (!S_ISREG(target.status.st_mode)) {
            target.kind = TargetKind::special;
            return target;
        }
        target.kind = TargetKind::regular;
        struct stat link {};
        if (lstat(file_name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            char* resolved = realpath(file_name.c_str(), nullptr);
            if (resolved == nullptr)
                throw EFCreateError(file_name);
            target.path = resolved;
            std::free(resolved);
        }
        return target;
    }
    if (errno != ENOENT)
        throw EFCreateError(file_name);  // a loop of links, a file used as a folder, no permission
    struct stat link {};
    if (lstat(file_name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        const auto end = end_of_dangling_link(file_name);
        if (!end)
            throw EFCreateError(file_name);
        target.path = *end;
    }
    return target;
}

// ---------------------------------------------------------------------------
// The ways of saving.

// A file beside the target under a name of its own, made with the mode a
// new file gets (the process's umask applies). Not made (-1) when the
// folder takes no new file.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target)
    {
        thread_local std::mt19937_64 random{std::random_device{}()};
        const std::string folder = folder_of(target);
        // Short enough for any file system whatever the target's name.
        const std::string base = target.substr(target.rfind('/') + 1).substr(0, 200);
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            char suffix[17];
            std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
            path_ = joined(folder, "." + base + ".kovrel-" + suffix);
            fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0)
            path_.clear();
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }
    // Renames it over the target; afterwards there is nothing left to remove.
    bool rename_to(const std::string& target)
    {
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return false;
        path_.clear();
        return true;
    }

private:
    int fd_ = -1;
    std::string path_;
};

// Gives the new file the old one's owner, group and mode. False when the
// process may not, so that the file would change hands.
bool take_over_ownership(int fd, const struct stat& old)
{
    struct stat fresh {};
    if (fstat(fd, &fresh) != 0)
        return false;
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: changing it clears the set-user and set-group bits.
    return fchmod(fd, old.st_mode & 07777) == 0;
}

// Rewrites the file where it is: used only when a replacement cannot keep
// its owner. The room is reserved first, so that a full disk or the file-size
// limit stops the save before the first byte changes.
void rewrite_in_place(const std::string& file_name, const Target& target, FilePieces file)
{
    Descriptor fd(open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.is_open())
        throw EFCreateError(file_name);
    const auto old_size = static_cast<off_t>(target.status.st_size);
    const auto new_size = static_cast<off_t>(total_size(file));
    if (new_size > old_size) {
        const int reserved = posix_fallocate(fd.get(), 0, new_size);
        if (reserved != 0) {
            if (ftruncate(fd.get(), old_size) != 0) {
                // Nothing more can be done: the old bytes are still all there.
            }
            throw EWriteError();
        }
    }
    if (!write_pieces(fd.get(), file, off_t{0}) || ftruncate(fd.get(), new_size) != 0
        || fdatasync(fd.get()) != 0 || !fd.close())
        throw EWriteError();
}

void replace_through_temporary(const std::string& file_name, const Target& target, FilePieces file)
{
    const bool replacing = target.kind == TargetKind::regular;
    TemporaryFile temporary(target.path);
    if (!temporary.is_open()) {
        // A folder that takes no new file may still hold a file we may write.
        if (replacing && (errno == EACCES || errno == EPERM))
            return rewrite_in_place(file_name, target, file);
        throw EFCreateError(file_name);
    }
    if (replacing && !take_over_ownership(temporary.fd(), target.status))
        return rewrite_in_place(file_name, target, file);  // the temporary file goes with its destructor
    if (!write_pieces(temporary.fd(), file, std::nullopt))
        throw EWriteError();
    // Only a replacement needs its bytes on the disk before the rename: a
    // crash can then cost a new file, never the old one.
    if (replacing && fdatasync(temporary.fd()) != 0)
        throw EWriteError();
    if (!temporary.close())
        throw EWriteError();
    if (!temporary.rename_to(target.path))
        throw EFCreateError(file_name);
}

void write_into(const std::string& file_name, FilePieces file)
{
    Descriptor fd(open(file_name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.is_open())
        throw EFCreateError(file_name);
    if (!write_pieces(fd.get(), file, std::nullopt) || !fd.close())
        throw EWriteError();
}

// Opens a picture file for reading; a folder cannot be opened as one.
Descriptor open_picture_file(const std::string& file_name)
{
    Descriptor fd(open(file_name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!fd.is_open() || fstat(fd.get(), &status) != 0 || S_ISDIR(status.st_mode))
        throw EFOpenError(file_name);
    return fd;
}

} // namespace

Raster load_bmp_file(const std::string& file_name)
{
    const Descriptor fd = open_picture_file(file_name);
    FileInput input(fd.get());
    return read_bmp(input);
}

Raster read_picture(Input& input)
{
    std::array<std::uint8_t, format_signature_size> start{};
    const std::size_t got = input.read(start.data(), start.size());
    const std::span<const std::uint8_t> taken(start.data(), got);
    if (const auto other = unread_picture_format(taken))
        throw EInvalidGraphic(*other + " data; BMP and PNG pictures are read");
    PrefixedInput whole(taken, input);
    return has_png_signature(taken) ? read_png(whole) : read_bmp(whole);
}

Raster load_picture_file(const std::string& file_name)
{
    const Descriptor fd = open_picture_file(file_name);
    FileInput input(fd.get());
    return read_picture(input);
}

void save_file(const std::string& file_name, FilePieces pieces)
{
    const Target target = find_target(file_name);
    if (target.kind == TargetKind::special)
        write_into(file_name, pieces);
    else
        replace_through_temporary(file_name, target, pieces);
}

void save_bmp_file(const std::string& file_name, const Raster& picture)
{
    const BmpPieces file(picture);
    save_file(file_name, file.pieces());
}

void save_png_file(const std::string& file_name, const Raster& picture)
{
    const std::vector<std::uint8_t> bytes = encode_png(picture);
    const std::span<const std::uint8_t> piece(bytes);
    save_file(file_name, std::span(&piece, 1));
}

void write_all(int fd, FilePieces pieces)
{
    if (!write_pieces(fd, pieces, std::nullopt))
        throw EWriteError();
}

} // namespace picture

// The safe save: a picture's bytes reach its file whole or not at all.
#include "picture/picture_file.h"

#include "picture/bmp_writer.h"
#include "picture/errors.h"
#include "picture/png_writer.h"
#include "rtl/file_descriptor.h"
#include "rtl/paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <random>
#include <span>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace picture {
namespace {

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
        path = target.starts_with('/') ? target : rtl::joined(rtl::folder_of(path), target);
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
            const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(file_name.c_str(), nullptr), &std::free);
            if (resolved == nullptr)
                throw EFCreateError(file_name);
            target.path = resolved.get();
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

// Random bits for temporary names, from the system when it gives them,
// from the clock and the thread otherwise: never an exception, so a save
// fails only for what the file system says.
std::uint64_t name_seed() noexcept
{
    std::uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == sizeof seed)
        return seed;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30)
        ^ reinterpret_cast<std::uintptr_t>(&seed) ^ static_cast<std::uint64_t>(getpid());
}

// ---------------------------------------------------------------------------
// Temporary files removed when an interrupt ends the program.
//
// A save that SIGINT, SIGTERM or SIGHUP cuts short would leave its hidden
// temporary file behind, as large as the picture. The names of the files
// being written are kept where a signal handler can reach them without a
// lock or an allocation: a list of slots, each holding a name or nothing,
// that only grows, and whose slots are reused. The handler unlinks every
// name it finds (unlink is async-signal-safe) and ends the program as the
// signal would have.
//
// Other threads go on while the handler runs, and one of them may be making
// its file just then: the handler waits until every file being made is
// there and named (a handful of system calls), and no file is begun once
// the handler has. A thread making its file holds these signals meanwhile,
// so that the handler never waits for the thread it runs on.

struct PendingSlot {
    std::atomic<const char*> name{nullptr};
    std::atomic<bool> taken{false};
    PendingSlot* next = nullptr;  // set before the slot is published, never changed after
};

std::atomic<PendingSlot*> pending_slots{nullptr};
std::atomic<int> handlers_begun{0};
std::atomic<int> files_being_made{0};

constexpr int interrupting_signals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t interrupting_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : interrupting_signals)
        sigaddset(&set, signal_number);
    return set;
}

extern "C" void remove_pending_files(int signal_number)
{
    const int saved = errno;
    handlers_begun.fetch_add(1);
    while (files_being_made.load() != 0) {
    }
    for (PendingSlot* slot = pending_slots.load(); slot != nullptr; slot = slot->next) {
        if (const char* name = slot->name.load())
            ::unlink(name);
    }
    errno = saved;
    // The disposition is the default again (SA_RESETHAND): once the handler
    // returns, the signal raised again ends the program with its usual
    // status.
    ::raise(signal_number);
}

// Installed once, for the signals that would end the program by default;
// one that is ignored (nohup) or handled by the program stays as it is.
void install_interrupt_handlers()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const int signal_number : interrupting_signals) {
            struct sigaction old {};
            if (sigaction(signal_number, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0
                || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = remove_pending_files;
            action.sa_mask = interrupting_set();  // one handler at a time
            action.sa_flags = SA_RESETHAND;
            sigaction(signal_number, &action, nullptr);
        }
    });
}

bool interrupt_begun()
{
    return handlers_begun.load() != 0;
}

// The time in which a temporary file is named and made: the interrupt
// handler waits for its end. Once the handler has begun no file is made:
// the thread waits for the end of the program instead.
class FileBeingMade {
public:
    FileBeingMade()
    {
        const sigset_t held = interrupting_set();
        pthread_sigmask(SIG_BLOCK, &held, &old_mask_);
        files_being_made.fetch_add(1);
        if (interrupt_begun()) {
            files_being_made.fetch_sub(1);
            pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
            for (;;)
                ::pause();
        }
    }
    ~FileBeingMade()
    {
        files_being_made.fetch_sub(1);
        pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    }
    FileBeingMade(const FileBeingMade&) = delete;
    FileBeingMade& operator=(const FileBeingMade&) = delete;

private:
    sigset_t old_mask_;
};

// A temporary file's name, held where the interrupt handler finds it for as
// long as the object lives.
class PendingName {
public:
    explicit PendingName(const std::string& name) : name_(name)
    {
        install_interrupt_handlers();
        slot_ = free_slot();
        slot_->name.store(name_.c_str());
    }
    ~PendingName()
    {
        slot_->name.store(nullptr);
        // A handler that began before the store may still read the name:
        // it ends the program, so waiting for it costs nothing.
        while (interrupt_begun())
            std::this_thread::yield();
        slot_->taken.store(false);
    }
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;

private:
    static PendingSlot* free_slot()
    {
        for (PendingSlot* slot = pending_slots.load(); slot != nullptr; slot = slot->next) {
            bool taken = false;
            if (slot->taken.compare_exchange_strong(taken, true))
                return slot;
        }
        // As many slots as saves ever ran at once: kept for the program's life.
        auto* slot = new PendingSlot;
        slot->taken.store(true);
        slot->next = pending_slots.load();
        while (!pending_slots.compare_exchange_weak(slot->next, slot)) {
        }
        return slot;
    }

    std::string name_;
    PendingSlot* slot_ = nullptr;
};

// A file beside the target under a name of its own, made with the mode a
// new file gets (the process's umask applies). Not made when the folder
// takes no new file. Whatever ends the save, a file made here goes with it,
// an interrupt included.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target)
    {
        thread_local std::mt19937_64 random{name_seed()};
        const std::string folder = rtl::folder_of(target);
        // Short enough for any file system whatever the target's name.
        const std::string base = rtl::name_of(target).substr(0, 200);
        for (int attempt = 0; attempt < 100 && !file_.is_open(); ++attempt) {
            char suffix[17];
            std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
            path_ = rtl::joined(folder, "." + base + ".kovrel-" + suffix);
            // Known to the interrupt handler before the file can exist; the
            // name is made before the handler is held off, since making it
            // allocates and a handler must not wait on an allocation.
            pending_.emplace(path_);
            {
                const FileBeingMade making;
                file_ = rtl::open_file(path_, O_WRONLY | O_CREAT | O_EXCL, 0666);
            }
            if (!file_.is_open()) {
                pending_.reset();  // the name is someone else's, or nothing
                if (errno != EEXIST)
                    break;
            }
        }
        if (!file_.is_open())
            path_.clear();
    }
    ~TemporaryFile()
    {
        if (!path_.empty()) {
            const int saved = errno;
            unlink(path_.c_str());
            errno = saved;
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool is_open() const { return file_.is_open(); }
    int fd() const { return file_.get(); }
    bool close() { return file_.close() == 0; }
    // Renames it over the target; afterwards there is nothing left to remove.
    bool rename_to(const std::string& target)
    {
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return false;
        path_.clear();
        pending_.reset();
        return true;
    }

private:
    rtl::FileDescriptor file_;
    std::string path_;
    // Given back after the rename, or after the destructor's unlink: an
    // interrupt in between unlinks a name that is gone, never leaves a file.
    std::optional<PendingName> pending_;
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
    rtl::FileDescriptor fd = rtl::open_file(target.path, O_WRONLY | O_NOCTTY);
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
        || fdatasync(fd.get()) != 0 || fd.close() != 0)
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
    rtl::FileDescriptor fd = rtl::open_file(file_name, O_WRONLY | O_NOCTTY);
    if (!fd.is_open())
        throw EFCreateError(file_name);
    if (!write_pieces(fd.get(), file, std::nullopt) || fd.close() != 0)
        throw EWriteError();
}

} // namespace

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

void MemorySink::append(std::span<const std::uint8_t> bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void MemorySink::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    if (offset > bytes_.size() || bytes.size() > bytes_.size() - offset)
        throw EWriteError();
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Streamed into the temporary file, or kept in memory where the file
// cannot be replaced through one (see StreamedSave).
struct StreamedSave::State {
    std::string file_name;
    Target target;
    std::optional<TemporaryFile> temporary;
    MemorySink kept;
    std::uint64_t size = 0;
    bool done = false;
};

StreamedSave::StreamedSave(const std::string& file_name) : state_(std::make_unique<State>())
{
    State& state = *state_;
    state.file_name = file_name;
    state.target = find_target(file_name);
    if (state.target.kind == TargetKind::special)
        return;
    const bool replacing = state.target.kind == TargetKind::regular;
    state.temporary.emplace(state.target.path);
    if (!state.temporary->is_open()) {
        state.temporary.reset();
        if (replacing && (errno == EACCES || errno == EPERM))
            return;  // rewritten in place by commit
        throw EFCreateError(file_name);
    }
    if (replacing && !take_over_ownership(state.temporary->fd(), state.target.status))
        state.temporary.reset();  // the same
}

StreamedSave::~StreamedSave() = default;  // an uncommitted temporary file goes with it

void StreamedSave::append(std::span<const std::uint8_t> bytes)
{
    State& state = *state_;
    if (state.done)
        throw EWriteError();
    if (!state.temporary) {
        state.kept.append(bytes);
    } else {
        const std::span<const std::uint8_t> pieces[] = {bytes};
        if (!write_pieces(state.temporary->fd(), pieces, std::nullopt))
            throw EWriteError();
    }
    state.size += bytes.size();
}

void StreamedSave::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    State& state = *state_;
    if (state.done || offset > state.size || bytes.size() > state.size - offset)
        throw EWriteError();
    if (!state.temporary)
        return state.kept.overwrite(offset, bytes);
    const std::span<const std::uint8_t> pieces[] = {bytes};
    if (!write_pieces(state.temporary->fd(), pieces, static_cast<off_t>(offset)))
        throw EWriteError();
}

std::uint64_t StreamedSave::size() const
{
    return state_->size;
}

void StreamedSave::commit()
{
    State& state = *state_;
    if (state.done)
        throw EWriteError();
    state.done = true;
    if (!state.temporary) {
        const std::span<const std::uint8_t> pieces[] = {state.kept.bytes()};
        if (state.target.kind == TargetKind::special)
            write_into(state.file_name, pieces);
        else if (state.target.kind == TargetKind::regular)
            rewrite_in_place(state.file_name, state.target, pieces);
        else
            throw EFCreateError(state.file_name);
        return;
    }
    TemporaryFile& temporary = *state.temporary;
    if (state.target.kind == TargetKind::regular && fdatasync(temporary.fd()) != 0)
        throw EWriteError();
    if (!temporary.close())
        throw EWriteError();
    if (!temporary.rename_to(state.target.path))
        throw EFCreateError(state.file_name);
}

void write_all(int fd, FilePieces pieces)
{
    if (!write_pieces(fd, pieces, std::nullopt))
        throw EWriteError();
}

} // namespace picture

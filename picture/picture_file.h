// Picture files by name. A name is the bytes the caller gives, passed to the
// system unchanged and shown unchanged in the errors.
#pragma once

#include "picture/file_sink.h"
#include "picture/raster.h"
#include "rtl/file_descriptor.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace picture {

// Opens the file, reads one BMP from it and only then returns, so a failed
// load changes nothing of the caller's. A zero-length file gives the empty
// picture. Pipes and devices are read as far as the picture goes, a regular
// file's bytes past it are never read. Throws EFOpenError when the file
// cannot be opened (a folder cannot), EInvalidGraphic and EReadError as
// read_bmp does.
Raster load_bmp_file(const std::string& file_name);

class Input;

// Opens a picture file for reading; throws EFOpenError when it cannot be
// opened or is a folder.
rtl::FileDescriptor open_picture_file(const std::string& file_name);

// Reads one picture in any format that is read (formats.h), as its first
// bytes say whatever its name, with the errors of its reader; bytes of no
// known format go to the BMP reader, which says what is wrong. A format
// that is only recognised is refused by name (refuse_unread_format). The
// reader's notes (an animation's first frame, say) go into notes.
Raster read_picture(Input& input, std::vector<std::string>& notes);
Raster read_picture(Input& input);  // the notes dropped
// Opens the file as load_bmp_file does and reads a picture from it.
Raster load_picture_file(const std::string& file_name, std::vector<std::string>& notes);
Raster load_picture_file(const std::string& file_name);

// Writes the picture as a 32-bit BMP so that nothing is lost on the way:
// - a regular file, new or old, is written beside itself under a temporary
//   name and renamed over the name once complete; one that is replaced keeps
//   its mode, owner and group, and its new contents reach the disk before
//   the rename, so that a crash leaves the old picture or the new one;
// - when the replacement could not be given the old owner or group, or no
//   file can be made beside it, the file is rewritten in place instead,
//   once room for all of it is reserved;
// - a device, a pipe or a socket is written into and never replaced;
// - a symbolic link saves to the file it leads to and stays a link.
// Throws EFCreateError when the file cannot be made or opened (a missing
// folder, a folder of that name, a loop of links) and EWriteError when a
// write fails; either way a regular file is left as it was, byte for byte,
// and no temporary file is left behind. SIGINT, SIGTERM or SIGHUP during a
// save (those the program leaves to their default action) removes the
// temporary files being written before the signal ends the program.
void save_bmp_file(const std::string& file_name, const Raster& picture);

// Writes the picture as an 8-bit RGB PNG, as save_bmp_file saves.
void save_png_file(const std::string& file_name, const Raster& picture);

// A file's bytes as pieces to write one after the other.
using FilePieces = std::span<const std::span<const std::uint8_t>>;

// Saves the bytes under the name as save_bmp_file saves a picture's, with
// the same care and the same errors.
void save_file(const std::string& file_name, FilePieces pieces);

// A file saved as its bytes come, with the care of save_file: a regular
// file's bytes go into the temporary file beside it in order as they are
// appended, and only commit puts it in the file's place, so that the old
// file stays as it was until then, and whatever ends the save before (an
// error, an interrupt, the object going) leaves no temporary file behind.
// Where save_file would rewrite the file in place (the replacement could
// not keep the old owner, or the folder takes no new file), and for a
// device, a pipe or a socket, which cannot be written over, the bytes are
// kept in memory and written by commit. Throws as save_file does: the
// constructor EFCreateError, append, overwrite and commit EWriteError (and
// commit EFCreateError when the rename fails).
class StreamedSave final : public FileSink {
public:
    explicit StreamedSave(const std::string& file_name);
    ~StreamedSave() override;
    StreamedSave(const StreamedSave&) = delete;
    StreamedSave& operator=(const StreamedSave&) = delete;

    void append(std::span<const std::uint8_t> bytes) override;
    void overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    std::uint64_t size() const override;
    // The file in its place; nothing may be written afterwards.
    void commit();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes the bytes to an open descriptor (standard output, say) from its
// current position, going on after short writes. Throws EWriteError when a
// write fails.
void write_all(int fd, FilePieces pieces);

} // namespace picture

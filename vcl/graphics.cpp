#include "vcl/graphics.h"

#include "vcl/exceptions.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

namespace vcl {
namespace {

constexpr qint64 read_chunk_size = 64 * 1024;
constexpr QRgb white = 0xFFFFFFFFu;

QString native_name(const std::string& file_name)
{
    return QFile::decodeName(QByteArray::fromStdString(file_name));
}

// Reads to the end rather than trusting the reported size, which is 0 for
// files such as those under /proc.
std::vector<std::uint8_t> read_whole(QFile& file)
{
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + read_chunk_size);
        const qint64 got = file.read(reinterpret_cast<char*>(bytes.data() + used), read_chunk_size);
        if (got < 0)
            throw EReadError();
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0)
            return bytes;
    }
}

// The file is opened unbuffered so that a failing write shows in its own
// result: with a buffer, QSaveFile loses the error of the final flush and
// commits a cut-short file as if all were well.
bool write_all(QSaveFile& file, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += static_cast<qsizetype>(written);
    }
    return true;
}

} // namespace

void TBitmap::LoadFromFile(const std::string& file_name)
{
    QFile file(native_name(file_name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EFOpenError(file_name);
    const std::vector<std::uint8_t> bytes = read_whole(file);
    file.close();
    image_ = decode_bmp(bytes);  // an empty file gives the empty picture
}

// QSaveFile writes to a temporary file beside the target and renames it
// over the target only after everything is written; a failure on the way
// removes the temporary file and leaves the old one as it was.
void TBitmap::SaveToFile(const std::string& file_name) const
{
    const QByteArray bytes = encode_bmp(image_);
    QSaveFile file(native_name(file_name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFCreateError(file_name);
    if (!write_all(file, bytes)) {
        file.cancelWriting();
        throw EWriteError();
    }
    if (!file.commit())
        throw EWriteError();
}

void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        throw std::bad_alloc();
    picture.fill(white);
    image_ = std::move(picture);
}

} // namespace vcl

#include "scene/zip_check.h"

#include <zlib.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace scene {
namespace {

constexpr std::uint32_t local_signature = 0x04034b50;
constexpr std::uint32_t central_signature = 0x02014b50;
constexpr std::uint32_t end_signature = 0x06054b50;
constexpr std::size_t end_size = 22;           // the end of central directory record, without its comment
constexpr std::size_t central_size = 46;       // a central directory entry before its name
constexpr std::size_t local_size = 30;         // a local header before its name
constexpr std::size_t longest_comment = 65535;
constexpr std::uint16_t stored = 0;
constexpr std::uint16_t deflated = 8;

// Little-endian fields read within the bytes; a field past the end reads as
// absent.
class Fields {
public:
    explicit Fields(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool has(std::size_t at, std::size_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }
    std::uint16_t u16(std::size_t at) const { return std::uint16_t(bytes_[at] | bytes_[at + 1] << 8); }
    std::uint32_t u32(std::size_t at) const { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; }
    std::span<const std::uint8_t> part(std::size_t at, std::size_t size) const { return bytes_.subspan(at, size); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
};

// The CRC and length of an entry's bytes once inflated; nothing when they
// do not inflate.
struct Content {
    std::uint32_t crc;
    std::uint64_t length;
    std::string text;  // the bytes themselves, when kept
};

constexpr std::string_view relationships = "_rels/.rels";
constexpr std::size_t longest_kept = 1 << 20;  // relationships beyond a megabyte are not read

// Stops once more than `most` bytes come out: the entry is then not what
// its directory says, however much more it would inflate to.
std::optional<Content> inflated(std::span<const std::uint8_t> data, std::uint64_t most, bool keep)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    std::vector<std::uint8_t> out(1 << 16);
    Content content{std::uint32_t(crc32(0, nullptr, 0)), 0, {}};
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t made = out.size() - stream.avail_out;
        content.crc = std::uint32_t(crc32(content.crc, out.data(), uInt(made)));
        if (keep && content.text.size() < longest_kept)
            content.text.append(reinterpret_cast<const char*>(out.data()), made);
        content.length += made;
        if (status == Z_BUF_ERROR || (status == Z_OK && made == 0 && stream.avail_in == 0) || content.length > most)
            break;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return content;
}

} // namespace

bool looks_like_zip(std::span<const std::uint8_t> bytes)
{
    const Fields fields(bytes);
    return fields.has(0, 4) && fields.u32(0) == local_signature;
}

namespace {

// The end record: the last signature within a comment's reach of the end.
std::optional<std::size_t> end_record(const Fields& fields)
{
    if (fields.size() < end_size)
        return std::nullopt;
    const std::size_t lowest = fields.size() - end_size - std::min(fields.size() - end_size, longest_comment);
    for (std::size_t at = fields.size() - end_size + 1; at-- > lowest;)
        if (fields.u32(at) == end_signature)
            return at;
    return std::nullopt;
}

} // namespace

bool holds_zip_end(std::span<const std::uint8_t> bytes)
{
    return end_record(Fields(bytes)).has_value();
}

std::optional<std::string> zip_problem(std::span<const std::uint8_t> bytes)
{
    const Fields fields(bytes);
    if (fields.size() < end_size)
        return "too short for an archive";
    const std::optional<std::size_t> end = end_record(fields);
    if (!end)
        return "no end of the archive's directory";
    if (!looks_like_zip(bytes))
        return "an archive that does not start at its first byte";
    const std::uint16_t entries = fields.u16(*end + 10);
    const std::uint32_t directory_size = fields.u32(*end + 12);
    std::size_t at = fields.u32(*end + 16);
    std::set<std::string> names;
    std::string package;  // the relationships' text
    if (!fields.has(at, directory_size))
        return "the directory lies outside the archive";
    // The directory must end where the end record starts: a reader that
    // finds it elsewhere (minizip, in assimp) takes every offset as moved by
    // the difference, and reads other bytes than those checked here.
    if (at + directory_size != *end)
        return "the directory is not where the archive's end says";
    for (std::uint16_t entry = 0; entry < entries; ++entry) {
        if (!fields.has(at, central_size) || fields.u32(at) != central_signature)
            return "a broken directory entry";
        const std::uint16_t method = fields.u16(at + 10);
        const std::uint32_t crc = fields.u32(at + 16);
        const std::uint32_t packed = fields.u32(at + 20), length = fields.u32(at + 24);
        const std::size_t name = fields.u16(at + 28), extra = fields.u16(at + 30), comment = fields.u16(at + 32);
        const std::size_t local = fields.u32(at + 42);
        if (!fields.has(at + central_size, name))
            return "a broken directory entry";
        const std::span<const std::uint8_t> name_bytes = fields.part(at + central_size, name);
        const std::string entry_name(name_bytes.begin(), name_bytes.end());
        names.insert(entry_name);
        const bool keep = entry_name == relationships;
        at += central_size + name + extra + comment;
        if (method != stored && method != deflated)
            return "an entry neither stored nor deflated";
        if (!fields.has(local, local_size) || fields.u32(local) != local_signature)
            return "an entry's header lies outside the archive";
        const std::size_t data = local + local_size + fields.u16(local + 26) + fields.u16(local + 28);
        if (!fields.has(data, packed))
            return "an entry's bytes lie outside the archive";
        const std::span<const std::uint8_t> packed_bytes = fields.part(data, packed);
        std::optional<Content> content;
        if (method == stored)
            content = Content{std::uint32_t(crc32(0, packed_bytes.data(), uInt(packed_bytes.size()))), packed,
                              keep ? std::string(packed_bytes.begin(), packed_bytes.end()) : std::string()};
        else
            content = inflated(packed_bytes, length, keep);
        if (!content || content->length != length || content->crc != crc)
            return "an entry whose bytes do not match its CRC or length";
        if (keep)
            package = content->text;
    }
    // Each Target="..." of the relationships, less a leading slash, an entry.
    constexpr std::string_view target = "Target=\"";
    for (std::size_t found = package.find(target); found != std::string::npos; found = package.find(target, found + 1)) {
        const std::size_t start = found + target.size();
        const std::size_t close = package.find('"', start);
        if (close == std::string::npos)
            return "a relationship without its end";
        std::string part = package.substr(start, close - start);
        if (part.starts_with('/'))
            part.erase(0, 1);
        if (!names.contains(part))
            return "a relationship to a part the archive does not hold";
    }
    return std::nullopt;
}

} // namespace scene

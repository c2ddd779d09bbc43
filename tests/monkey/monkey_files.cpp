/*
 * Makes the files and save names for a seeded run on disk, and records beside each one what the
 * window must do with it. Every file derives from two computed gray depth maps, from dotted
 * patterns or from random bytes, so its outcome follows from how it was made and not from the code
 * under test. One generator is passed through everything, so the order of the draws is part of
 * what a seed reproduces. The constructor fills both lists once; afterwards the first entry alone
 * changes, on disk and in its record together. What a conversion gives is worked out separately,
 * from the file's length at that moment.
 */
#include "monkey_files.h"

#include "depth_maps.h"
#include "picture/bmp_reader.h"
#include "picture/bmp_writer.h"
#include "pixels.h"

#include "rtl/in_out_error.h"
#include "stereo/layout.h"
#include "vcl/exceptions.h"
#include "vcl/graphics.h"

#include <algorithm>
#include <array>
#include <functional>

namespace monkey {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Depth = std::function<std::uint8_t(int x, int y)>;

// Where the fields that the malformed files spoil sit in a BMP file.
constexpr std::size_t info_header_size_at = 14;
constexpr std::size_t planes_at = 26;
constexpr std::size_t bits_per_pixel_at = 28;
constexpr std::size_t headers_end = 54;  // file header and the 40-byte info header

// The expected texts are spelled out here, while known_error_texts() collects its list from the
// program's own tables. A box is compared with both, so a text that changed in the program does
// not pass unnoticed. The first three belong to conversion runs, the others to loading and saving.
const std::string read_beyond_end = "Read beyond end of file.";
const std::string file_not_found = "File not found.";
const std::string invalid_filename = "Invalid filename.";
const std::string not_valid = "Bitmap image is not valid.";
const std::string stream_read_error = "Stream read error.";
const std::string stream_write_error = "Stream write error.";

std::string cannot_open(const std::string& path)
{
    return "Cannot open file " + path + ".";
}

std::string cannot_create(const std::string& path)
{
    return "Cannot create file " + path + ".";
}

// The largest level, at x = 639, y = 479, is (639 + 958) / 7 = 228, so the modulo never wraps
// inside a picture of 640 x 480.
std::uint8_t slopes(int x, int y)
{
    return static_cast<std::uint8_t>((x + 2 * y) / 7 % 256);
}

std::uint8_t rings(int x, int y)
{
    // Distances count from the middle of a 640 x 480 picture. Here the modulo does wrap: the
    // corner 0, 0 gives 160000 / 97 = 1649, and 1649 % 256 = 113.
    const int dx = x - 320;
    const int dy = y - 240;
    return static_cast<std::uint8_t>((dx * dx + dy * dy) / 97 % 256);
}

// The picture a gray depth map loads as.
picture::Raster gray_picture(const Depth& depth)
{
    auto picture = picture::Raster::unset(stereo::picture_width, stereo::picture_height);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int level = depth(x, y);
            // The multiplication copies the level into all three colour bytes under an opaque
            // alpha: level 0x80 becomes 0xFF808080.
            picture.set_pixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(level) * 0x010101u);
        }
    }
    return picture;
}

Bytes random_bytes(std::size_t size, std::mt19937_64& random)
{
    Bytes bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    // One whole draw goes into each byte, so the size asked for decides where the generator stands
    // afterwards and thus every later choice of the run.
    return bytes;
}

// Random bytes that cannot pass for a bitmap: the first is no 'B'.
Bytes noise(std::size_t size, std::mt19937_64& random)
{
    Bytes bytes = random_bytes(size, random);
    if (!bytes.empty() && bytes[0] == 'B')
        bytes[0] = 'b';
    return bytes;
}

Bytes cut(Bytes bytes, std::size_t size)
{
    // The bytes come in by value, so the shared depth map stays whole. A size beyond the end would
    // pad with zeros instead of cutting; callers keep below the length.
    bytes.resize(size);
    return bytes;
}

Bytes with_u16(Bytes bytes, std::size_t at, std::uint16_t value)
{
    // BMP fields are little-endian, so the low byte goes first. at() throws if the field lies
    // beyond the end, instead of writing outside the bytes.
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
    return bytes;
}

Bytes with_u32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    bytes = with_u16(std::move(bytes), at, static_cast<std::uint16_t>(value));
    // The upper half follows the lower one: 41 is written as the bytes 29 00 00 00 in hexadecimal.
    return with_u16(std::move(bytes), at + 2, static_cast<std::uint16_t>(value >> 16));
}

Bytes encoded(const picture::Raster& picture)
{
    return picture::encode_bmp(picture);
}

std::size_t pick(std::size_t low, std::size_t high, std::mt19937_64& random)
{
    // Both ends are included, and low must not exceed high. How the distribution uses the
    // generator is up to the standard library, so a seed repeats a run only with the same one.
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
}

LoadOutcome loads_as(picture::Raster picture)
{
    return {std::move(picture), std::nullopt};
}

LoadOutcome fails_with(const std::string& shown)
{
    return {picture::Raster(), shown};
}

void write_file(const fs::path& path, const Bytes& bytes)
{
    testing_support::write_bytes(path.string(), bytes);
}

// What the changing file can be turned into: contents, or none at all.
struct Contents {
    std::string what;
    std::optional<Bytes> bytes;  // none: the file is removed
    LoadOutcome load;
    bool folder_removed = false;
};

// The two gray depth maps every file of the pool is made from, as files and
// as the pictures they load as: made once, so that the pictures are shared
// by every file that loads as one and changing a file allocates none.
struct DepthMaps {
    Bytes slopes_file = testing_support::depth_map_file(slopes);
    Bytes rings_file = testing_support::depth_map_file(rings);
    picture::Raster slopes_picture = gray_picture(slopes);
    picture::Raster rings_picture = gray_picture(rings);
};

const DepthMaps& depth_maps()
{
    // Built on the first call and kept until the process ends, so references to it can be held
    // freely.
    static const DepthMaps maps;
    return maps;
}

// Only describes the new contents; change() applies them to the disk. Each of the ten cases is
// equally likely, and some draw further numbers for a length or for random bytes.
Contents changed_contents(std::mt19937_64& random, const std::string& path)
{
    const DepthMaps& maps = depth_maps();
    const Bytes& good = maps.slopes_file;
    const auto full = static_cast<std::size_t>(stereo::depth_file_min_size);
    const auto first_row_end = static_cast<std::size_t>(stereo::depth_header_size) + stereo::depth_row_size;
    switch (pick(0, 9, random)) {
    case 0:
        return {"a good depth map", good, loads_as(maps.slopes_picture)};
    case 1:
        return {"another good depth map", maps.rings_file, loads_as(maps.rings_picture)};
    case 2: {
        Bytes longer = good;
        const Bytes tail = random_bytes(pick(1, 3000, random), random);
        longer.insert(longer.end(), tail.begin(), tail.end());
        return {"a depth map with bytes after its rows", longer, loads_as(maps.slopes_picture)};
    }
    case 3: {
        // At least one whole row stays and at least one byte is missing, so a conversion draws
        // something before it stops.
        const std::size_t size = pick(first_row_end, full - 1, random);
        return {"a depth map cut to " + std::to_string(size) + " bytes", cut(good, size), fails_with(stream_read_error)};
    }
    case 4:
        return {"a depth map's header alone", cut(good, static_cast<std::size_t>(stereo::depth_header_size)),
                fails_with(stream_read_error)};
    case 5:
        // Loading gives an empty picture without an error box, yet a conversion of the same file
        // fails at once, with no rows read.
        return {"empty", Bytes{}, loads_as(picture::Raster())};
    case 6:
        // The picture view refuses this file, but a conversion goes by length alone and is
        // expected to read every row of it.
        return {"noise as long as a depth map", noise(full, random), fails_with(not_valid)};
    case 7:
        return {"a depth map claiming 7 bits per pixel", with_u16(good, bits_per_pixel_at, 7), fails_with(not_valid)};
    case 8:
        return {"deleted", std::nullopt, fails_with(cannot_open(path))};
    default:
        // For loading this is the same failure as a deleted file. A conversion tells them apart:
        // expected_run() gives an invalid filename here and a file not found there.
        return {"its folder removed", std::nullopt, fails_with(cannot_open(path)), true};
    }
}

} // namespace

RunOutcome expected_run(const std::string& path)
{
    std::error_code error;
    // The overload with an error code reports a path that leads through a file as absent instead
    // of throwing. Its parent is then no directory, which makes the name invalid.
    if (!fs::exists(path, error)) {
        const bool folder_there = fs::is_directory(fs::path(path).parent_path(), error);
        return {0, folder_there ? file_not_found : invalid_filename};
    }
    const auto size = static_cast<std::int64_t>(fs::file_size(path));
    // A row counts only when it is whole: a header, 100 rows and 5 bytes give 100. The subtraction
    // is signed because a file shorter than its header makes it negative, and that must come out
    // as no rows.
    const std::int64_t rows_held =
        std::max<std::int64_t>(0, (size - stereo::depth_header_size) / std::int64_t{stereo::depth_row_size});
    if (rows_held >= stereo::picture_height)
        return {stereo::picture_height, std::nullopt};
    return {static_cast<int>(rows_held), read_beyond_end};
}

FilePool::FilePool(const fs::path& root, std::mt19937_64& random) : root_(root), save_folder_(root / "uložené")
{
    // The changing file has a folder to itself because change() may remove that folder with
    // everything in it.
    fs::create_directory(root_ / "mění se");
    const DepthMaps& maps = depth_maps();
    const Bytes& good = maps.slopes_file;
    const auto full = static_cast<std::size_t>(stereo::depth_file_min_size);

    // This must be the first file added: changing() and change() take the front of the list.
    add("mění se/hloubka.bmp", "the changing file, a good depth map", good, loads_as(maps.slopes_picture));
    // The index is noted just before the file is added. It names a file other than the changing
    // one, so it stays good for the whole run.
    good_depth_map_ = files_.size();
    add("hloubka.bmp", "a good depth map", good, loads_as(maps.slopes_picture));
    add("kruhy & vlny.bmp", "another good depth map", maps.rings_file, loads_as(maps.rings_picture));
    Bytes longer = maps.rings_file;
    longer.resize(full + 5000, 0xA5);
    add("dlouhá.bmp", "a depth map with bytes after its rows", longer, loads_as(maps.rings_picture));
    // Between two bytes and 200 rows are missing, so a conversion gets well into the picture
    // before it fails.
    const std::size_t cut_at = pick(full - 200 * stereo::depth_row_size, full - 2, random);
    add("zkrácená.bmp", "a depth map cut to " + std::to_string(cut_at) + " bytes", cut(good, cut_at),
        fails_with(stream_read_error));
    add("o bajt kratší.bmp", "a depth map one byte short", cut(good, full - 1), fails_with(stream_read_error));
    add("jen hlavička.bmp", "a depth map's header alone", cut(good, static_cast<std::size_t>(stereo::depth_header_size)),
        fails_with(stream_read_error));
    // The cut starts at one byte, since an empty file would load without an error. This range
    // stops at 53 bytes and the next file's begins at 54, where the palette starts.
    add("useknutá hlavička.bmp", "a bitmap ending in its headers", cut(good, pick(1, headers_end - 1, random)),
        fails_with(stream_read_error));
    add("useknutá paleta.bmp", "a bitmap ending in its palette",
        cut(good, pick(headers_end, static_cast<std::size_t>(stereo::depth_header_size) - 1, random)),
        fails_with(stream_read_error));
    add("prázdná.bmp", "empty", Bytes{}, loads_as(picture::Raster()));
    add("šum.bmp", "noise", noise(pick(2, 4000, random), random), fails_with(not_valid));
    add("velký šum.bmp", "noise as long as a depth map", noise(full + 17, random), fails_with(not_valid));
    add("7 bitů.bmp", "a depth map claiming 7 bits per pixel", with_u16(good, bits_per_pixel_at, 7),
        fails_with(not_valid));
    add("2 roviny.bmp", "a depth map claiming two planes", with_u16(good, planes_at, 2), fails_with(not_valid));
    add("divná hlavička.bmp", "a depth map with a 41-byte header", with_u32(good, info_header_size_at, 41),
        fails_with(not_valid));

    const std::array<std::pair<QSize, std::string>, 5> patterns{{
        {{60, 40}, "vzor 60x40.bmp"},
        {{30, 20}, "vzor 30x20.bmp"},
        {{100, 100}, "vzor 100x100.bmp"},
        {{1, 1}, "vzor 1x1.bmp"},
        {{400, 300}, "velký vzor.bmp"},  // long enough to be read as a depth map too
    }};
    // Marks the first pattern of the table, 60 x 40, as the good one; reordering the table changes
    // which pattern is measured with.
    good_pattern_ = files_.size();
    for (const auto& [size, name] : patterns) {
        const picture::Raster picture = testing_support::dotted_pattern(size.width(), size.height(), static_cast<unsigned>(random()));
        add(name, "a pattern of " + std::to_string(size.width()) + " x " + std::to_string(size.height()),
            encoded(picture), loads_as(picture));
    }

    add_missing(root_ / "chybí.bmp", "a file that does not exist");
    add_missing(root_ / "pryč" / "chybí.bmp", "a file in a folder that does not exist");
    add_missing(root_ / "hloubka.bmp" / "uvnitř.bmp", "a file inside a file");
    add_save_targets(random);
}

void FilePool::add(const std::string& name, const std::string& what, const Bytes& bytes, LoadOutcome load)
{
    const fs::path path = root_ / fs::path(name);
    write_file(path, bytes);
    // Entries are added only during construction, so references handed out later are not
    // invalidated by the list growing.
    files_.push_back({path.string(), what, std::move(load)});
}

void FilePool::add_missing(const fs::path& path, const std::string& what)
{
    files_.push_back({path.string(), what, fails_with(cannot_open(path.string()))});
}

void FilePool::add_save_targets(std::mt19937_64& random)
{
    fs::create_directory(save_folder_);
    fs::create_directory(save_folder_ / "složka.bmp");
    // Twice as long as a save may write on a full disk, so a save that wrote over it in place
    // would leave contents that differ from before.
    write_file(save_folder_ / "plný disk.bmp", random_bytes(2 * full_disk_bytes, random));
    const auto target = [this](const std::string& typed, const std::string& what, bool disk_full,
                               std::optional<std::string> shown) {
        const std::string path = (save_folder_ / fs::path(typed)).string();
        // The ending is added even to a name that has it: "out.bmp" is written as "out.bmp.bmp", a
        // different file from the one "out" gives.
        save_targets_.push_back({path, path + ".bmp", what, disk_full, std::move(shown)});
    };
    target("out", "a new name", false, std::nullopt);
    target("out.bmp", "a name with .bmp already", false, std::nullopt);
    target("výstup & kopie", "a name with spaces and an ampersand", false, std::nullopt);
    target("pryč/out", "a name in a folder that does not exist", false,
           cannot_create((save_folder_ / "pryč" / "out.bmp").string()));
    target("složka", "a name whose file is a folder", false, cannot_create((save_folder_ / "složka.bmp").string()));
    target("plný disk", "an existing file, on a full disk", true, stream_write_error);
    target("nový na plném disku", "a new file, on a full disk", true, stream_write_error);
}

const std::string& FilePool::change(std::mt19937_64& random)
{
    PoolFile& file = files_.front();
    const fs::path path(file.path);
    Contents contents = changed_contents(random, file.path);
    // An earlier change may have removed the file or its folder already, so removing it again is
    // no error.
    std::error_code ignored;
    if (contents.folder_removed) {
        fs::remove_all(path.parent_path(), ignored);
    } else if (!contents.bytes) {
        fs::remove(path, ignored);
    } else {
        // Brings the folder back after a change that removed it; when it is there, this does
        // nothing.
        fs::create_directory(path.parent_path(), ignored);
        write_file(path, *contents.bytes);
    }
    // The record is updated together with the disk, or the next load would be judged by the old
    // contents. The path never changes. The text returned is the entry's own and is overwritten by
    // the next change.
    file.load = std::move(contents.load);
    file.what = "the changing file, " + contents.what;
    return file.what;
}

std::vector<std::string> FilePool::known_error_texts() const
{
    std::vector<std::string> texts;
    const auto add_text = [&](const std::string& text) { texts.push_back(vcl::format_error_message(text)); };
    for (const int code : {rtl::io_file_not_found, rtl::io_path_not_found, rtl::io_too_many_open_files,
                           rtl::io_access_denied, rtl::io_read_beyond_eof})
        add_text(rtl::in_out_error_text(code));
    add_text(vcl::EInvalidGraphic().what());
    add_text(vcl::EReadError().what());
    add_text(vcl::EWriteError().what());
    // These texts hold paths, which stay the same for the whole run, so a list made once at the
    // start remains complete for the pool.
    for (const PoolFile& file : files_)
        add_text(vcl::EFOpenError(file.path).what());
    for (const SaveTarget& target : save_targets_)
        add_text(vcl::EFCreateError(target.written).what());
    return texts;
}

} // namespace monkey

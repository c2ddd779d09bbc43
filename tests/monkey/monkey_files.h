// The files a monkey run hands the window, made at the start in a folder of
// its own: depth maps and patterns that load, files that are cut short,
// empty, missing or no bitmap at all, one file whose contents the run keeps
// changing, and the names it saves under. Each file comes with what loading
// it must give, known from how it was made.
#pragma once

#include "picture/raster.h"

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace monkey {

// The most a save may write to a file while the disk is full.
inline constexpr std::size_t full_disk_bytes = 4096;

// What loading a file into a picture view must give: its picture (null for
// an empty file, which loads as an empty picture), or the error box's text.
struct LoadOutcome {
    picture::Raster picture;
    std::optional<std::string> shown;
};

// A name the open dialog can be given.
struct PoolFile {
    std::string path;
    std::string what;  // for the run's log
    LoadOutcome load;
};

// A name the save dialog can be given: typed, and then written with ".bmp".
struct SaveTarget {
    std::string typed;
    std::string written;
    std::string what;
    // Saved while the process may write no more than a few kilobytes to
    // any file, as on a full disk.
    bool disk_full = false;
    // The error box's text; none when the save must succeed.
    std::optional<std::string> shown;
};

// What a conversion run over a file must give, from the file as it is now:
// the rows it reads in full, and the error box's text if it stops early.
struct RunOutcome {
    int rows_read = 0;
    std::optional<std::string> shown;
};
RunOutcome expected_run(const std::string& path);

class FilePool {
public:
    // Makes every file under root, which must exist and be empty.
    FilePool(const std::filesystem::path& root, std::mt19937_64& random);

    const std::vector<PoolFile>& files() const { return files_; }
    const std::vector<SaveTarget>& save_targets() const { return save_targets_; }
    const std::filesystem::path& save_folder() const { return save_folder_; }
    // The one file whose contents change during the run.
    const PoolFile& changing() const { return files_.front(); }
    // Gives the changing file other contents, or removes it or its folder;
    // returns what it now is.
    const std::string& change(std::mt19937_64& random);
    // A depth map and a pattern that load and convert, for the measuring
    // points of the run.
    const PoolFile& good_depth_map() const { return files_.at(good_depth_map_); }
    const PoolFile& good_pattern() const { return files_.at(good_pattern_); }
    // Every text an error box may show for these files and targets, as the
    // program's own tables give them.
    std::vector<std::string> known_error_texts() const;

private:
    void add(const std::string& name, const std::string& what, const std::vector<std::uint8_t>& bytes,
             LoadOutcome load);
    void add_missing(const std::filesystem::path& path, const std::string& what);
    void add_save_targets(std::mt19937_64& random);

    std::filesystem::path root_;
    std::filesystem::path save_folder_;
    std::vector<PoolFile> files_;
    std::vector<SaveTarget> save_targets_;
    std::size_t good_depth_map_ = 0;
    std::size_t good_pattern_ = 0;
};

} // namespace monkey

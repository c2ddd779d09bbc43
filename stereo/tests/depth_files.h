// Depth-map files for tests: a gray 8-bit BMP header and stored rows.
#pragma once

#include "stereo/conversion.h"

#include <filesystem>
#include <string>
#include <vector>

namespace stereo::testing {

// The 1078 bytes before the rows of a 640 x 480 gray 8-bit BMP.
std::vector<std::uint8_t> gray_bmp_header();
// A complete depth-map file whose stored row i is rows[i % rows.size()].
std::vector<std::uint8_t> depth_file(const std::vector<DepthRow>& rows);
DepthRow filled_row(std::uint8_t sample);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::filesystem::path path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace stereo::testing

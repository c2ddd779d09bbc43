// A fresh folder per test for the picture files.
#pragma once

#include "bmp_bytes.h"
#include "pixels.h"
#include "temp_folder.h"

#include "picture/depth_map.h"
#include "picture/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace picture::testing {

using testing_support::BmpFields;
using testing_support::bmp_bytes;
using testing_support::Bytes;
using testing_support::PixelRows;
using testing_support::picture_of;
using testing_support::pixel_rows;
using testing_support::stored_rows;

// The message of the picture error the action ends with, or "(no error)".
inline std::string error_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.what();
    }
    return "(no error)";
}

// The same with the error's reason: "TEXT (reason).".
inline std::string detailed_error_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return detailed_error_message(error);
    }
    return "(no error)";
}

// Every level of the rows, row after row from the top.
inline std::vector<std::uint32_t> all_levels(LumaRows& rows)
{
    std::vector<std::uint32_t> all;
    std::vector<std::uint32_t> row(std::size_t(rows.width()));
    for (int y = 0; y < rows.height(); ++y) {
        rows.read(row);
        all.insert(all.end(), row.begin(), row.end());
    }
    return all;
}

class PictureFilesTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return folder_.file(name); }
    std::string write_file(const std::string& name, const Bytes& bytes) const { return folder_.write(name, bytes); }
    Bytes read_file(const std::string& file_path) const { return testing_support::read_bytes(file_path); }
    std::vector<std::string> folder_entries() const { return folder_.entries(); }

    testing_support::TempFolder folder_;
};

} // namespace picture::testing

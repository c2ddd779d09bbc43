// A fresh folder per test for the picture files, and the picture's pixels
// as rows of 0xAARRGGBB for comparing whole pictures.
#pragma once

#include "bmp_bytes.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vcl::testing {

using PixelRows = std::vector<std::vector<std::uint32_t>>;

PixelRows pixel_rows(const QImage& image);
// A picture made from rows of 0xRRGGBB, made opaque.
QImage picture_of(const PixelRows& rows);

class PictureFilesTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const;
    std::string write_file(const std::string& name, const Bytes& bytes) const;
    Bytes read_file(const std::string& file_path) const;
    // Names in the folder, sorted.
    std::vector<std::string> folder_entries() const;

    QTemporaryDir dir_;
};

} // namespace vcl::testing

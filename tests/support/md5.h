// The MD5 digest of a file's bytes as md5sum prints it (32 hexadecimal
// digits): for tables of files that must stay byte for byte what they are.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace testing_support {

std::string md5_hex(std::span<const std::uint8_t> bytes);

} // namespace testing_support

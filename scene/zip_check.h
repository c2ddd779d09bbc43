// A ZIP archive (a 3MF model is one) checked whole before assimp opens it:
// assimp stops the program, by an assertion, on an entry whose CRC does not
// match its bytes, and on a package whose relationships name a part the
// archive does not hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace scene {

// Whether the bytes start as a ZIP archive does.
bool looks_like_zip(std::span<const std::uint8_t> bytes);

// Whether the bytes hold an archive's end record within a comment's reach
// of their end, as a reader that looks for the archive from there finds it.
bool holds_zip_end(std::span<const std::uint8_t> bytes);

// Nothing when the archive starts at the first byte, its directory ends
// where its end record starts, and every entry of the archive's central
// directory lies within
// it, is stored or deflated, and inflates to its stated size and CRC, and
// every target the package's relationships (_rels/.rels) name is an entry;
// otherwise what is wrong, in a few words.
std::optional<std::string> zip_problem(std::span<const std::uint8_t> bytes);

} // namespace scene

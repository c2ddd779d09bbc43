// Where a file's bytes go as they are made, in order: a file being saved
// (picture_file.h's StreamedSave), memory, or any other taker. A format
// whose header holds what is known only at the end (a size) writes it over
// the bytes already there once the rest is in.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace picture {

class FileSink {
public:
    virtual ~FileSink() = default;

    // The bytes after those already there. Throws EWriteError when they
    // cannot be kept.
    virtual void append(std::span<const std::uint8_t> bytes) = 0;
    // The bytes over those from `offset` on, which must all be there
    // already. Throws EWriteError.
    virtual void overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    // How many bytes are there.
    virtual std::uint64_t size() const = 0;
};

// The bytes kept in memory: for standard output, which cannot be written
// over, and for tests.
class MemorySink final : public FileSink {
public:
    void append(std::span<const std::uint8_t> bytes) override;
    void overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    std::uint64_t size() const override { return bytes_.size(); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace picture

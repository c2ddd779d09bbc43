// Bytes read in order from an open file or from memory: what the picture
// readers take, so that a pipe, a device and a file of any length are read
// alike and only as far as a reader asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace picture {

class Input {
public:
    virtual ~Input() = default;

    // Reads up to size bytes into out; fewer only at the end of the input.
    // Throws EReadError when reading fails.
    virtual std::size_t read(std::uint8_t* out, std::size_t size) = 0;
    // Steps over count bytes; false when the input ends first.
    virtual bool skip(std::uint64_t count);
    // The bytes left, when that is known without reading them.
    virtual std::optional<std::uint64_t> remaining() const { return std::nullopt; }
};

class MemoryInput : public Input {
public:
    explicit MemoryInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t read(std::uint8_t* out, std::size_t size) override;
    bool skip(std::uint64_t count) override;
    std::optional<std::uint64_t> remaining() const override { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
};

// An open file descriptor, read from its current position. Regular files
// are stepped over with lseek, so a long gap costs nothing; anything else
// (a pipe, a device) is read through.
class FileInput : public Input {
public:
    explicit FileInput(int fd);  // the caller keeps the descriptor

    std::size_t read(std::uint8_t* out, std::size_t size) override;
    bool skip(std::uint64_t count) override;
    std::optional<std::uint64_t> remaining() const override;

private:
    int fd_;
    bool seekable_ = false;
    std::uint64_t size_ = 0;      // a seekable file's size when opened
    std::uint64_t position_ = 0;  // of the next byte, in a seekable file
};

// Bytes already taken from an input, put back in front of the rest of it:
// how a reader looks at a file's first bytes to know its format and then
// hands the whole file to the reader of that format.
class PrefixedInput : public Input {
public:
    PrefixedInput(std::span<const std::uint8_t> prefix, Input& rest) : prefix_(prefix), rest_(rest) {}

    std::size_t read(std::uint8_t* out, std::size_t size) override;
    bool skip(std::uint64_t count) override;
    std::optional<std::uint64_t> remaining() const override;

private:
    MemoryInput prefix_;
    Input& rest_;
};

} // namespace picture

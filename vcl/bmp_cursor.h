// A read position in a file held in memory. Every read checks that the bytes
// are there and throws EReadError when the file ends first, so a decoder
// built on it cannot read outside the file.
#pragma once

#include "vcl/exceptions.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vcl::bmp {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position <= bytes.size() ? position : bytes.size()) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }
    bool has(std::size_t count) const { return count <= remaining(); }

    std::uint8_t read_u8()
    {
        require(1);
        return bytes_[position_++];
    }
    std::uint16_t read_u16()
    {
        require(2);
        const auto value = static_cast<std::uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
        position_ += 2;
        return value;
    }
    std::uint32_t read_u32()
    {
        require(4);
        const std::uint32_t value = std::uint32_t{bytes_[position_]}
                                    | std::uint32_t{bytes_[position_ + 1]} << 8
                                    | std::uint32_t{bytes_[position_ + 2]} << 16
                                    | std::uint32_t{bytes_[position_ + 3]} << 24;
        position_ += 4;
        return value;
    }
    std::int32_t read_i32() { return static_cast<std::int32_t>(read_u32()); }

    std::span<const std::uint8_t> read_bytes(std::size_t count)
    {
        require(count);
        const auto part = bytes_.subspan(position_, count);
        position_ += count;
        return part;
    }
    void skip(std::size_t count)
    {
        require(count);
        position_ += count;
    }

private:
    void require(std::size_t count) const
    {
        if (!has(count))
            throw EReadError();
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
};

} // namespace vcl::bmp

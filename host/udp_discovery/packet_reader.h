#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velmora {

// Decodes one text field: UTF-8 when the bytes are valid UTF-8, otherwise
// byte by byte as ISO-8859-1. Either way the result is valid UTF-8, so it can
// go into a JSON payload unchanged.
std::string decode_text(std::span<const std::uint8_t> bytes);

// True when `text` (valid UTF-8) holds nothing but Unicode white space.
bool is_blank(std::string_view text);

// A cursor over an announcement's bytes after the type byte. Every read
// checks what remains first, so no datagram can make it read past the end.
class PacketReader {
public:
    explicit PacketReader(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position <= bytes.size() ? position : bytes.size()) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

    std::optional<std::uint8_t> read_u8();
    // Little-endian.
    std::optional<std::uint16_t> read_u16();
    // Moves on by `n` bytes when that many remain; otherwise stays put.
    bool skip(std::size_t n);

    // A 2-byte length and that many bytes of text. Nothing when fewer than two
    // bytes remain (the position stays) or when the text is cut short (the
    // position stays after the length, so later fields read what follows).
    std::optional<std::string> read_string();

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
};

}  // namespace velmora

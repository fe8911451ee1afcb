/*
 * Turns untrusted datagram bytes into integers and text. PacketReader moves one position through a
 * span it does not own, and each read starts where the last one stopped, so calls must follow the
 * packet's field order. A text read takes its length through read_u16 and hands that slice to
 * decode_text. Both decode_text and is_blank rest on the same UTF-8 sequence scanner, so whatever
 * the first produces the second can walk.
 */
#include "udp_discovery/packet_reader.h"

namespace velmora {

namespace {

// Length of the well-formed UTF-8 sequence starting at `i`, or 0. Rejects
// overlong forms, surrogates and code points above U+10FFFF, as a strict
// decoder (and the JSON writer) does.
std::size_t utf8_sequence_length(std::span<const std::uint8_t> s, std::size_t i) {
    // The caller must pass i below s.size(); only the bytes after the first are bounds-checked
    // here.
    const std::uint8_t b0 = s[i];
    if (b0 < 0x80) return 1;
    auto cont = [&](std::size_t k) { return i + k < s.size() && (s[i + k] & 0xC0) == 0x80; };
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        const std::uint8_t b1 = s[i + 1];
        if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
        if (b0 == 0xED && b1 > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        const std::uint8_t b1 = s[i + 1];
        if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
        if (b0 == 0xF4 && b1 > 0x8F) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

bool is_valid_utf8(std::span<const std::uint8_t> s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = utf8_sequence_length(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

bool is_white_space(char32_t c) {
    // The Unicode White_Space property.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string decode_text(std::span<const std::uint8_t> bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes.begin(), bytes.end());
    std::string out;
    // Worst case: each byte of 0x80 or above becomes two.
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
        } else {
            // ISO-8859-1 bytes equal their code points, so two UTF-8 bytes always suffice: 0xE9
            // gives 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

bool is_blank(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::span<const std::uint8_t> bytes(s, text.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = utf8_sequence_length(bytes, i);
        if (len == 0) return false;  // not text we produced; certainly not blank
        // The shift strips the length marker from the lead byte: the mask is 0x1F, 0x0F or 0x07
        // for 2, 3 or 4 bytes. E3 80 80 starts as 3, then becomes 0xC0 and finally 0x3000, which
        // is white space.
        char32_t c = len == 1 ? bytes[i] : bytes[i] & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
        if (!is_white_space(c)) return false;
        i += len;
    }
    // Empty text ends up here too and counts as blank.
    return true;
}

std::optional<std::uint8_t> PacketReader::read_u8() {
    if (remaining() < 1) return std::nullopt;
    return bytes_[position_++];
}

std::optional<std::uint16_t> PacketReader::read_u16() {
    if (remaining() < 2) return std::nullopt;
    // Low byte first: 0x88 0x13 reads as 0x1388, which is 5000.
    const auto value = static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
    position_ += 2;
    return value;
}

bool PacketReader::skip(std::size_t n) {
    if (remaining() < n) return false;
    position_ += n;
    return true;
}

std::optional<std::string> PacketReader::read_string() {
    const auto length = read_u16();
    if (!length) return std::nullopt;
    if (remaining() < *length) return std::nullopt;
    auto text = decode_text(bytes_.subspan(position_, *length));
    position_ += *length;
    return text;
}

}  // namespace velmora

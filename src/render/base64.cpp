/*
 * Packs three bytes at a time into a 24-bit number and reads it back as four 6-bit alphabet
 * indices, with both public overloads handing their bytes to the one encode.
 */
#include "render/base64.h"

namespace Quorvel::Render {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encode(const std::uint8_t* data, std::size_t size) {
    std::string text;
    // A started group of three still takes four characters: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
    text.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const std::uint32_t triple = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        text += kAlphabet[(triple >> 18) & 0x3f];
        text += kAlphabet[(triple >> 12) & 0x3f];
        text += kAlphabet[(triple >> 6) & 0x3f];
        text += kAlphabet[triple & 0x3f];
    }
    if (const std::size_t rest = size - i; rest > 0) {
        // Absent bytes count as zero bits: the single byte 0x4D gives indices 19 and 16, hence
        // "TQ==".
        const std::uint32_t triple =
            (std::uint32_t{data[i]} << 16) | (rest == 2 ? std::uint32_t{data[i + 1]} << 8 : 0u);
        text += kAlphabet[(triple >> 18) & 0x3f];
        text += kAlphabet[(triple >> 12) & 0x3f];
        text += rest == 2 ? kAlphabet[(triple >> 6) & 0x3f] : '=';
        text += '=';
    }
    return text;
}

} // namespace

std::string encodeBase64(std::string_view bytes) {
    return encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string encodeBase64(const std::vector<std::uint8_t>& bytes) {
    return encode(bytes.data(), bytes.size());
}

} // namespace Quorvel::Render

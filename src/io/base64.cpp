/*
 * Turns three bytes at a time into four alphabet characters, written over a text already filled
 * with '=', so the tail needs no padding step of its own.
 */
#include "io/base64.h"

#include <cstdint>
#include <limits>

namespace base64 {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

std::string encode(const unsigned char* data, std::size_t length) {
    // Tested by division, because the size computed below could itself wrap round.
    if (length / 3 >= std::numeric_limits<std::size_t>::max() / 4)
        return {};
    std::string text((length + 2) / 3 * 4, '=');
    std::size_t out = 0;
    std::size_t i = 0;
    for (; i + 2 < length; i += 3) {
        const std::uint32_t triple = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        text[out++] = kAlphabet[(triple >> 18) & 0x3f];
        text[out++] = kAlphabet[(triple >> 12) & 0x3f];
        text[out++] = kAlphabet[(triple >> 6) & 0x3f];
        text[out++] = kAlphabet[triple & 0x3f];
    }
    // One byte left over gives two characters, two bytes give three: the single byte 0x4D becomes
    // "TQ==".
    if (const std::size_t rest = length - i; rest > 0) {
        const std::uint32_t pair = (std::uint32_t{data[i]} << 16) | (rest == 2 ? std::uint32_t{data[i + 1]} << 8 : 0u);
        text[out++] = kAlphabet[(pair >> 18) & 0x3f];
        text[out++] = kAlphabet[(pair >> 12) & 0x3f];
        if (rest == 2)
            text[out] = kAlphabet[(pair >> 6) & 0x3f];
    }
    return text;
}

} // namespace base64

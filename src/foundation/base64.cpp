/*
 * Turns bytes into Base64 text and back by regrouping 24-bit blocks: three bytes on one side are
 * four 6-bit characters on the other. Both directions handle whole blocks in a loop and an
 * incomplete last one separately. The decoding table is built from the encoding alphabet at
 * compile time, so the two cannot drift apart.
 */
#include "foundation/base64.h"

#include <array>
#include <cstdint>
#include <limits>

namespace base64 {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries not assigned here stay 0, which is how characters outside the alphabet, the padding sign
// included, come to decode as 0.
constexpr std::array<std::uint8_t, 256> makeDecodingTable() {
    std::array<std::uint8_t, 256> table{};
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table['-'] = table['.'] = 62;
    table[','] = table['_'] = 63;
    return table;
}
constexpr std::array<std::uint8_t, 256> kDecoding = makeDecodingTable();
} // namespace

std::string encode(const unsigned char* data, std::size_t length) {
    // Keeps the size computed next from wrapping: the quotient rounded up is then at most max / 4,
    // so four times it still fits.
    if (length / 3 >= std::numeric_limits<std::size_t>::max() / 4)
        return {};
    // Filled with '=' up front, so the tail below writes only its real characters: the single byte
    // 77 gives "TQ" and leaves "==" behind it.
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
    if (const std::size_t rest = length - i; rest > 0) {
        const std::uint32_t pair = (std::uint32_t{data[i]} << 16) | (rest == 2 ? std::uint32_t{data[i + 1]} << 8 : 0u);
        text[out++] = kAlphabet[(pair >> 18) & 0x3f];
        text[out++] = kAlphabet[(pair >> 12) & 0x3f];
        if (rest == 2)
            text[out] = kAlphabet[(pair >> 6) & 0x3f];
    }
    return text;
}

std::vector<unsigned char> decode(const void* text, std::size_t length) {
    if (text == nullptr || length == 0)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(text);
    std::string chars;
    chars.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        if (bytes[i] != '\r' && bytes[i] != '\n')
            chars.push_back(static_cast<char>(bytes[i]));
    if (chars.empty())
        return {};
    const auto v = [&chars](std::size_t i) -> std::uint32_t {
        return i < chars.size() ? kDecoding[static_cast<unsigned char>(chars[i])] : 0u;
    };
    const bool padded = chars.size() % 4 != 0 || chars.back() == '=';
    const std::size_t groups = (chars.size() + 3) / 4;
    // A padded last group stays out of the loop because it gives fewer than three bytes: "TWE=" is
    // one group, so full is 0 and the tail yields 77 and 97.
    const std::size_t full = padded ? groups - 1 : groups;

    std::vector<unsigned char> out;
    out.reserve(full * 3 + 2);
    for (std::size_t g = 0; g < full; ++g) {
        const std::size_t i = g * 4;
        const std::uint32_t value = v(i) << 18 | v(i + 1) << 12 | v(i + 2) << 6 | v(i + 3);
        out.push_back(static_cast<unsigned char>(value >> 16));
        out.push_back(static_cast<unsigned char>(value >> 8));
        out.push_back(static_cast<unsigned char>(value));
    }
    if (padded) {
        const std::size_t i = full * 4;
        out.push_back(static_cast<unsigned char>((v(i) << 2) | (v(i + 1) >> 4)));
        if (i + 2 < chars.size() && chars[i + 2] != '=')
            out.push_back(static_cast<unsigned char>(((v(i + 1) & 15) << 4) | (v(i + 2) >> 2)));
    }
    return out;
}

} // namespace base64

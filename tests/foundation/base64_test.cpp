// Base64 text and bytes both ways: the RFC 4648 vectors, the URL-safe alphabet, wrapped text and malformed input.
#include "foundation/base64.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks base64::encode and base64::decode against fixed tables, computed lengths and each other.
// The two helpers take std::string, so lengths come from the string's size and not from a
// terminating zero. Malformed text has exact expected bytes as well, since decoding yields a
// result for it instead of an error.
std::vector<unsigned char> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::vector<unsigned char> decodeText(const std::string& text) {
    return base64::decode(text.data(), text.size());
}

TEST(Base64, Rfc4648VectorsEncodeAndDecode) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, text] : cases) {
        const auto data = bytes(plain);
        EXPECT_EQ(base64::encode(data.data(), data.size()), text) << plain;
        EXPECT_EQ(decodeText(text), data) << text;
    }
}

TEST(Base64, DecodingTable) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<unsigned char> expected;
    };
    // In the first row, "-_-_" stands for 62, 63, 62, 63, whose 24 bits regroup into fb ff bf. In
    // the last, Y is 24 (011000) and its missing partner adds zeros, giving 01100000, or 0x60.
    const std::vector<Case> cases{
        {"url-safe alphabet", "-_-_", {0xfb, 0xff, 0xbf}},
        {"standard alphabet", "+/+/", {0xfb, 0xff, 0xbf}},
        {"the other aliases of 62 and 63", ".,.,", {0xfb, 0xff, 0xbf}},
        {"two significant characters without padding", "Zg", bytes("f")},
        {"three significant characters without padding", "Zm8", bytes("fo")},
        {"a third '=' with a last character that is not: a full group", "Zg=A", {0x66, 0x00, 0x00}},
        {"an '=' inside the text counts as 0", "A=AAZm9v", {0x00, 0x00, 0x00, 'f', 'o', 'o'}},
        {"characters outside the alphabet count as 0", "*AAA", {0x00, 0x00, 0x00}},
        {"a CRLF between two groups is skipped", "Zm9v\r\nYmFy", bytes("foobar")},
        {"a bare line feed inside a group is skipped", "Zm\n9vYg==", bytes("foob")},
        {"line breaks alone", "\r\n\n", {}},
        {"a lone last character reads its missing partner as 0", "Zm9vY", {'f', 'o', 'o', 0x60}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeText(c.text), c.expected) << c.what;
}

TEST(Base64, EncodedLengthsAndPadding) {
    const unsigned char data[3] = {1, 2, 3};
    for (std::size_t n = 0; n <= 3; ++n) {
        const std::string text = base64::encode(data, n);
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        // One input byte gives two characters before the padding, so the first '=' is at index 2;
        // two bytes put it at index 3. Empty input and a full group have none.
        EXPECT_EQ(text.find('='), n == 3 || n == 0 ? std::string::npos : n + 1) << n;
    }
}

// Each length 4k + 1 in a buffer of exactly that size: the sanitizer build catches any read past its end.
TEST(Base64, LengthsOneMoreThanAGroupStayInsideTheInput) {
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t n = 4 * k + 1;
        // A std::string would hide a read one past the end behind its terminating zero, so the
        // buffer is a bare array.
        auto text = std::make_unique<char[]>(n);
        for (std::size_t i = 0; i < n; ++i)
            text[i] = 'Q';
        const auto out = base64::decode(text.get(), n);
        // The lone last character still yields a byte: 5 characters give 4 bytes, and 13 give 10.
        EXPECT_EQ(out.size(), 3 * k + 1) << n;
    }
    EXPECT_TRUE(base64::decode(nullptr, 0).empty());
}

TEST(Base64, EveryByteValueRoundTrips) {
    // 770 bytes make 256 full groups and a rest of two, so the padded ending is covered too. Since
    // 7 is odd, i * 7 cut to a byte takes all 256 values in every 256 steps, and over the full
    // groups each value falls on each of the three positions.
    std::vector<unsigned char> data(256 * 3 + 2);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    const std::string text = base64::encode(data.data(), data.size());
    EXPECT_EQ(decodeText(text), data);
}

} // namespace

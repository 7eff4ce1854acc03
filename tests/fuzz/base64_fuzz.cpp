// Arbitrary bytes through the Base64 decoder, and back through the encoder. Decoding never reads past its input
// and gives at most three bytes per four significant characters, plus two; encoding any bytes and decoding the text
// gives the bytes back. Anything else, a crash or a sanitizer report, is a finding.
#include "foundation/base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

[[noreturn]] void finding() {
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so any read past the end is seen.
    auto text = std::make_unique<unsigned char[]>(size);
    for (std::size_t i = 0; i < size; ++i)
        text[i] = data[i];
    const std::vector<unsigned char> decoded = base64::decode(text.get(), size);
    if (decoded.size() > size / 4 * 3 + 2)
        finding();

    const std::string encoded = base64::encode(data, size);
    if (encoded.size() != (size + 2) / 3 * 4)
        finding();
    const std::vector<unsigned char> back = base64::decode(encoded.data(), encoded.size());
    if (back.size() != size || (size > 0 && std::memcmp(back.data(), data, size) != 0))
        finding();
    return 0;
}

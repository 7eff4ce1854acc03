/*
 * Adapts the stb writer and resizer to vectors owned by the caller. Encoded PNG data arrives
 * through a callback that appends to the output vector, while resizing and the channel swap work
 * on whole pixel buffers.
 */
#include "render/image_codec.h"

#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <utility>

namespace Quorvel::Render {

namespace {

struct Sink {
    std::vector<std::uint8_t>* bytes;
    bool failed{false};
};

// Called from inside the C writer, so nothing may be thrown through it: a failed append is remembered instead.
void append(void* context, void* data, int size) {
    auto* sink = static_cast<Sink*>(context);
    try {
        const auto* first = static_cast<const std::uint8_t*>(data);
        sink->bytes->insert(sink->bytes->end(), first, first + size);
    } catch (...) {
        sink->failed = true;
    }
}

} // namespace

bool writePng(const std::uint8_t* pixels, int width, int height, int channels, std::vector<std::uint8_t>& png) {
    // The callback only appends, so old contents would otherwise precede the PNG signature.
    png.clear();
    Sink sink{&png};
    // The failure flag is read after the writer returns, since a failed append does not stop the
    // writer or change its result.
    if (stbi_write_png_to_func(append, &sink, width, height, channels, pixels, width * channels) == 0 || sink.failed) {
        png.clear();
        return false;
    }
    return true;
}

bool resizeLinear(const std::uint8_t* pixels, int width, int height, int channels, int alphaChannel, int newWidth,
                  int newHeight, std::vector<std::uint8_t>& resized) {
    // Widening each factor first keeps the byte count from being multiplied in int.
    resized.assign(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight) *
                       static_cast<std::size_t>(channels),
                   0);
    if (stbir_resize_uint8_generic(pixels, width, height, width * channels, resized.data(), newWidth, newHeight,
                                   newWidth * channels, channels, alphaChannel, 0, STBIR_EDGE_CLAMP,
                                   STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr) == 0) {
        resized.clear();
        return false;
    }
    return true;
}

void swapRedBlue(std::vector<std::uint8_t>& pixels) {
    // Testing i + 3 avoids unsigned underflow on an empty buffer and skips an incomplete last
    // pixel: with 10 bytes, bytes 8 and 9 stay as they are.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
}

} // namespace Quorvel::Render

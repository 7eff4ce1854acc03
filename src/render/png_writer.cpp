#include "render/png_writer.h"

#include <stb_image_write.h>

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
    png.clear();
    Sink sink{&png};
    if (stbi_write_png_to_func(append, &sink, width, height, channels, pixels, width * channels) == 0 || sink.failed) {
        png.clear();
        return false;
    }
    return true;
}

} // namespace Quorvel::Render

/*
 * Decodes images from embedded resources or from memory and uploads them through the GPU calls
 * found in the registry context. Both WebGPU loaders run LoadImagePixels and then upload, which
 * takes over the pixels and frees them. The GL loaders ignore their arguments and return a
 * placeholder whose size depends on the render API.
 */
#include "ui/image_loading.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "records/gui_renderer_records.h"
#include "records/render_records.h"

#include <stb_image.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace Quorvel::Util2D {

namespace {

bool imageLoadingDisabled() {
    const auto* state = QvGlobals->ctx().find<QvRenderStateComponent>();
    return state != nullptr && state->api == kWebGPU;
}

// A context without a resource index throws the same message as a path that is not found, so
// callers handle one error.
const QvResource& resources(std::string_view path) {
    const auto* index = QvGlobals->ctx().find<QvResource>();
    if (index == nullptr)
        throw std::runtime_error("Embedded resource not found: " + std::string(path));
    return *index;
}

// Owns the pixels from here on. Null pixels return quietly, because the decoder has already
// written its warning.
TextureAtlas upload(unsigned char* pixels, int width, int height, const char* label) {
    TextureAtlas atlas;
    if (pixels == nullptr)
        return atlas;
    const auto* calls = QvGlobals->ctx().find<QvGuiRendererCalls>();
    void* texture = calls != nullptr && calls->uploadImageRGBA8 != nullptr
                        ? calls->uploadImageRGBA8(pixels, width, height, label)
                        : nullptr;
    // The pixels are freed whether or not the upload worked, and also when no upload call is
    // registered, so this must stay ahead of the early return below.
    stbi_image_free(pixels);
    if (texture == nullptr) {
        _QvWarning() << "WebGPU: failed to upload image '" << label << "'\n";
        return atlas;
    }
    atlas.texture = texture;
    atlas.width = static_cast<float>(width);
    atlas.height = static_cast<float>(height);
    return atlas;
}

// Under WebGPU the size is 1 x 1 although there is no texture, so code that divides by the size
// does not divide by zero.
TextureAtlas placeholder() {
    TextureAtlas atlas;
    if (imageLoadingDisabled()) {
        atlas.width = 1.0f;
        atlas.height = 1.0f;
    }
    return atlas;
}

} // namespace

unsigned char* LoadImagePixels(const char* path, int& width, int& height) {
    const std::string_view name = path != nullptr ? path : "";
    const std::string_view raw = resources(name).findResource(name).getRaw(name);
    int channels = 0;
    // The final 4 makes stb_image deliver four channels whatever the file holds; channels receives
    // the file's own count and is not used.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(raw.data()),
                                                  static_cast<int>(raw.size()), &width, &height, &channels, 4);
    if (pixels == nullptr)
        _QvWarning() << "Failed to decode image '" << name << "': " << stbi_failure_reason() << "\n";
    return pixels;
}

unsigned char* LoadImagePixels(const unsigned char* bytes, int length, int& width, int& height) {
    int channels = 0;
    unsigned char* pixels =
        bytes != nullptr && length > 0 ? stbi_load_from_memory(bytes, length, &width, &height, &channels, 4) : nullptr;
    // stb_image's failure reason describes its own last failure, so it is read only if a decode
    // was attempted; empty input reports "no data".
    if (pixels == nullptr)
        _QvWarning() << "Failed to decode in-memory image: "
                     << (bytes != nullptr && length > 0 ? stbi_failure_reason() : "no data") << "\n";
    return pixels;
}

TextureAtlas LoadImageWebGPU(const char* path) {
    int width = 0;
    int height = 0;
    unsigned char* pixels = LoadImagePixels(path, width, height);
    return upload(pixels, width, height, path);
}

TextureAtlas LoadImageWebGPU(const unsigned char* bytes, int length) {
    int width = 0;
    int height = 0;
    unsigned char* pixels = LoadImagePixels(bytes, length, width, height);
    return upload(pixels, width, height, "InMemoryImage");
}

TextureAtlas LoadImageGL(const char*) {
    return placeholder();
}

TextureAtlas LoadImageGL(const unsigned char*, int) {
    return placeholder();
}

} // namespace Quorvel::Util2D

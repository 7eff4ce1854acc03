// Interface images decoded with stb_image into RGBA8 (rows top to bottom) and handed to the GPU backend as textures.
// A path names a file of the embedded resources (QvResource). No loader caches: every call decodes and uploads anew
// and the caller keeps the atlas; the texture belongs to the GPU backend.
//
// A path no resource group holds throws std::runtime_error "Embedded resource not found: " + path. A file that does
// not decode writes one line to the warning stream and gives null pixels or a zero atlas; so does a failed upload,
// or none at all while the render side has not registered its GPU calls (QvGuiRendererCalls). Main thread only.
#pragma once

#include "ui/util2d.h"

namespace Quorvel::Util2D {

// Free the pixels with stbi_image_free.
unsigned char* LoadImagePixels(const char* path, int& width, int& height);
unsigned char* LoadImagePixels(const unsigned char* bytes, int length, int& width, int& height);

TextureAtlas LoadImageWebGPU(const char* path);
TextureAtlas LoadImageWebGPU(const unsigned char* bytes, int length);

// Load nothing: under the WebGPU render API a null texture of size 1 x 1, under any other a zero atlas.
TextureAtlas LoadImageGL(const char* path);
TextureAtlas LoadImageGL(const unsigned char* bytes, int length);

} // namespace Quorvel::Util2D

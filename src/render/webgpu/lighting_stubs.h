// The shadow and ambient-occlusion images the scene pass binds before the first frame has sized the shadow and
// occlusion passes' own: 1x1 images that shadow nothing and occlude nothing (visibility 1, occlusion 1), so that a
// scene drawn before then, or with those passes off, is lit in full; and the 1x1 image maker they share with the
// fallbacks of the image-based lighting. Rendering thread only.
#pragma once

#include "render/webgpu/webgpu_helpers.h"

#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU {

// A 1 x 1 image of `layers` layers, every texel the given bytes, with its view of that dimension; the record stays
// empty without a device.
Texture2D stubImage(const char* label, QvGpuTextureFormat format, std::uint32_t layers, QvGpuViewDimension dimension,
                    const void* texel, std::uint32_t texelBytes);
// Fills the state's shadow image and sampler and the occlusion image that are still missing.
void createLightingStubs();
// Releases the shadow and occlusion images and the shadow sampler.
void destroyShadowStubs();

} // namespace Quorvel::Renderer3D::WebGPU

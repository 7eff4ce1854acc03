// Stand-ins for the lighting images the scene and sky passes bind, until the image-based lighting, soft-shadow
// and ambient-occlusion passes make their own: 1x1 images that light nothing, shadow nothing and occlude nothing
// (black environment, visibility 1, occlusion 1), so that the gradient sky and the scene still draw. Rendering thread
// only.
#pragma once

namespace Quorvel::Renderer3D::WebGPU {

// Fills the state's environment, irradiance, prefilter and BRDF images, the environment sampler, the matcap array,
// the shadow image and sampler and the occlusion image that are still missing.
void createLightingStubs();
// Releases the IBL and matcap resources.
void destroyImageLightingStubs();
// Releases the shadow and occlusion images and the shadow sampler.
void destroyShadowStubs();

} // namespace Quorvel::Renderer3D::WebGPU

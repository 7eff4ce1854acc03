// Stand-ins for the lighting resources the scene and sky passes bind, until the image-based lighting, ray-traced
// shadow and ambient-occlusion passes make their own: 1x1 images and one-record buffers that light nothing, shadow
// nothing and occlude nothing (black environment, visibility 1, occlusion 1, empty shadow data), so that the
// gradient sky and the scene still draw. Rendering thread only.
#pragma once

namespace Quorvel::Renderer3D::WebGPU {

// Fills the state's environment, irradiance, prefilter and BRDF images, the environment sampler, the matcap array,
// the shadow image and sampler, the occlusion image and the four shadow buffers that are still missing.
void createLightingStubs();
// Releases the IBL and matcap resources.
void destroyImageLightingStubs();
// Releases the shadow and occlusion images, the shadow sampler and the four shadow buffers.
void destroyShadowStubs();

} // namespace Quorvel::Renderer3D::WebGPU

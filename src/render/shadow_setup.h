// Shadows of the viewport prepared last, in either form: cascaded shadow maps (the split distances, one light-space
// matrix per cascade and the shadow-casting shaded items copied into every cascade's list; only a renderer kind
// other than WebGPU draws them) or ray tracing (the flat mesh hierarchies kept current and a scene hierarchy rebuilt
// over one instance per shadow-casting shaded item whose mesh has a hierarchy, its id kept across frames). Rendering
// thread only; the state lives in the registry context.
#pragma once

#include <quorvel/math/matrix.h>

#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::Backend {

// Shadow maps: fills the levels, the matrices and the cascade item lists.
void prepareShadowMapping();
// Ray tracing: flattens the mesh hierarchies when they changed and updates the scene hierarchy (made on first use).
void prepareRaytracing();

std::uint64_t getShadowMapCascadeCount();
// The far split distance of each cascade: 10 x 100^(i / count) for i = 1..count.
const std::vector<float>& getShadowCascadeLevels();
const std::vector<Math::Matrix4<float>>& getLightSpaceMatrices();
// 0 until the first ray-traced frame.
std::uint64_t getSceneBvhId();
// The shadow ray's offset for a camera at the given distance: distance x 0.1 / 25.
float getShadowRayBias(float cameraDistance);
// Drops the levels and matrices; the scene hierarchy id stays, as the hierarchies' own reset keeps no scene.
void clearShadowMapping();

} // namespace Quorvel::Renderer3D::Backend

// Light-space matrices of cascaded shadow maps: each cascade fits an orthographic light view around one depth slice
// of the camera frustum (no snapping to shadow-map texels), with the light's depth range stretched 25 times so that
// casters outside the slice still land in the map. Conventions as in util3d.h. Pure functions.
#pragma once

#include "render/frustum.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

#include <array>
#include <utility>
#include <vector>

namespace Quorvel::Util3D {

// The corners of frustum.h's GetFrustumCornersWorldSpace2, in the same order, in single precision with w = 1.
std::array<Math::Vector4<float>, 8> GetFrustumCornersWorldSpace(const Math::Matrix4d& projection,
                                                                const Math::Matrix4d& view);

// Looks from eye at target; rows s, u, -f. An up along the view direction is replaced by +Y, and an eye at the
// target looks down -Z, so that the result is always a rotation.
Math::Matrix4<float> LookAt(const Math::Vector3f& eye, const Math::Vector3f& target, const Math::Vector3f& up);

// A negative end moves away from zero 25 times, a positive one towards it (the minimum), and the other way round for
// the maximum: the range only grows.
std::pair<float, float> StretchLightSpaceDepth(float minZ, float maxZ);

// lightDirection points from the scene towards the light; fov is the camera's vertical field of view in radians.
Math::Matrix4<float> GetLightSpaceMatrix(const Math::Matrix4d& view, float aspect, float near, float far,
                                         const Math::Vector3f& lightDirection, float fov);
// One matrix per slice: (near, s0), (s0, s1), ..., (s(n-1), far). Throws std::out_of_range for no split.
std::vector<Math::Matrix4<float>> GetLightSpaceMatrices(const std::vector<float>& splits, const Math::Matrix4d& view,
                                                        float aspect, float near, float far,
                                                        const Math::Vector3f& lightDirection, float fov);

} // namespace Quorvel::Util3D

/*
 * Turns each depth slice of the camera frustum into a matrix from world space to a light's clip
 * space. GetLightSpaceMatrices walks the splits and calls GetLightSpaceMatrix once per slice. That
 * call unprojects the slice's corners to world space, aims a light view at their mean, measures
 * them there, and multiplies an orthographic projection onto that view. Matrices are indexed
 * column first and act on column vectors, so the rightmost factor applies first.
 */
#include "render/light_space.h"

#include "render/util3d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Quorvel::Util3D {

namespace {

using Vector4f = Math::Vector4<float>;

constexpr float kDepthStretch = 25.0f;

// Divides by the length with no zero check, so LookAt replaces degenerate vectors before calling
// it.
template <class T> Math::Vector3<T> normalised(const Math::Vector3<T>& v) {
    return v / std::sqrt(v.lengthSquared());
}

constexpr std::array<Math::Vector3f, 8> kClipCorners{
    {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}, {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}}};

} // namespace

std::array<Vector4f, 8> GetFrustumCornersWorldSpace(const Math::Matrix4d& projection, const Math::Matrix4d& view) {
    // Inverted in double and only then narrowed, so the inversion itself loses no precision to
    // single floats.
    const Math::Matrix4<float> inverse{(projection * view).inverted()};
    std::array<Vector4f, 8> corners;
    for (std::size_t i = 0; i < 8; ++i) {
        const Vector4f h = inverse * Vector4f{kClipCorners[i], 1.0f};
        // The inverse of a perspective matrix leaves w different from 1; the divide yields the
        // actual world point.
        corners[i] = h / h[3];
    }
    return corners;
}

Math::Matrix4<float> LookAt(const Math::Vector3f& eye, const Math::Vector3f& target, const Math::Vector3f& up) {
    Math::Vector3f forward = target - eye;
    // Written as a negated comparison so that a NaN length also takes the fallback.
    if (!(forward.lengthSquared() > 0.0f))
        forward = {0.0f, 0.0f, -1.0f};
    const Math::Vector3f f = normalised(forward);
    Math::Vector3f side = Math::cross(f, up);
    // With f of unit length this compares the squared sine of the angle to up with 1e-12, so
    // angles below about 1e-6 radians count as parallel, and a zero up fails too. +X steps in when
    // f itself is close to the Y axis.
    if (!(side.lengthSquared() > 1e-12f * up.lengthSquared()))
        side = Math::cross(f, std::abs(f[1]) < 0.9f ? Math::Vector3f{0, 1, 0} : Math::Vector3f{1, 0, 0});
    const Math::Vector3f s = normalised(side);
    const Math::Vector3f u = Math::cross(s, f);
    Math::Matrix4<float> m;
    for (std::size_t c = 0; c < 3; ++c) {
        m[c][0] = s[c];
        m[c][1] = u[c];
        m[c][2] = -f[c];
        m[c][3] = 0.0f;
    }
    // Minus the rotated eye, which puts the eye at the origin; the third sign flips because that
    // row holds -f.
    m[3][0] = -Math::dot(s, eye);
    m[3][1] = -Math::dot(u, eye);
    m[3][2] = Math::dot(f, eye);
    m[3][3] = 1.0f;
    return m;
}

// For example, (-10, 4) becomes (-250, 100), and (-50, -25) becomes (-1250, -1).
std::pair<float, float> StretchLightSpaceDepth(float minZ, float maxZ) {
    return {minZ < 0.0f ? minZ * kDepthStretch : minZ / kDepthStretch,
            maxZ < 0.0f ? maxZ / kDepthStretch : maxZ * kDepthStretch};
}

Math::Matrix4<float> GetLightSpaceMatrix(const Math::Matrix4d& view, float aspect, float near, float far,
                                         const Math::Vector3f& lightDirection, float fov) {
    const Math::Matrix4d slice{Perspective(fov, aspect, near, far)};
    const std::array<Vector4f, 8> corners = GetFrustumCornersWorldSpace(slice, view);
    Math::Vector3f centre{0.0f, 0.0f, 0.0f};
    for (const Vector4f& c : corners)
        centre += c.xyz();
    centre /= float(corners.size());
    // The mean corner sits at minus the length of lightDirection on the view's z axis, so that
    // length affects the signs the depth stretch depends on.
    const Math::Matrix4<float> lightView = LookAt(centre + lightDirection, centre, {0.0f, 0.0f, 1.0f});

    constexpr float kBig = std::numeric_limits<float>::max();
    Math::Vector3f lo{kBig, kBig, kBig}, hi{-kBig, -kBig, -kBig};
    for (const Vector4f& c : corners) {
        const Vector4f p = lightView * c;
        for (std::size_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    const auto [minZ, maxZ] = StretchLightSpaceDepth(lo[2], hi[2]);
    Math::Matrix4<float> ortho = Math::Matrix4<float>::zero();
    // Maps the measured x and y ranges onto -1 to 1: with lo 2 and hi 6 the scale is 0.5 and the
    // offset -2, so 2 gives -1 and 6 gives 1.
    ortho[0][0] = 2.0f / (hi[0] - lo[0]);
    ortho[1][1] = 2.0f / (hi[1] - lo[1]);
    ortho[2][2] = 2.0f / (minZ - maxZ);
    ortho[3][0] = -(hi[0] + lo[0]) / (hi[0] - lo[0]);
    ortho[3][1] = -(hi[1] + lo[1]) / (hi[1] - lo[1]);
    ortho[3][2] = (maxZ + minZ) / (minZ - maxZ);
    ortho[3][3] = 1.0f;
    return ortho * lightView;
}

std::vector<Math::Matrix4<float>> GetLightSpaceMatrices(const std::vector<float>& splits, const Math::Matrix4d& view,
                                                        float aspect, float near, float far,
                                                        const Math::Vector3f& lightDirection, float fov) {
    // front() and back() below need at least one element.
    if (splits.empty())
        throw std::out_of_range("GetLightSpaceMatrices: no cascade split");
    std::vector<Math::Matrix4<float>> matrices;
    matrices.reserve(splits.size() + 1);
    matrices.push_back(GetLightSpaceMatrix(view, aspect, near, splits.front(), lightDirection, fov));
    // Neighbouring slices share a split, so no depth is left out: near 1, splits 10 and 50 and far
    // 200 give (1, 10), (10, 50), (50, 200). Splits are used in the order given, without sorting.
    for (std::size_t i = 1; i < splits.size(); ++i)
        matrices.push_back(GetLightSpaceMatrix(view, aspect, splits[i - 1], splits[i], lightDirection, fov));
    matrices.push_back(GetLightSpaceMatrix(view, aspect, splits.back(), far, lightDirection, fov));
    return matrices;
}

} // namespace Quorvel::Util3D

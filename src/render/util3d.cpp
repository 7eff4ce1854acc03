/*
 * Builds projection matrices, turns meshes into vertex data and carries points and segments
 * between world, clip and pixel space. ProjectLineSegment takes both ends to clip space, has them
 * shortened plane by plane through ClipSegmentToNDC and ClipSegmentToPlane, then derives world and
 * pixel positions from what is left. Pixel y grows with clip y here, and ScreenPointToWorld
 * assumes the same.
 */
#include "render/util3d.h"

#include <algorithm>
#include <cmath>

namespace Quorvel::Util3D {

using Vector4f = Math::Vector4<float>;

// Indices are column then row, so m[2][3] = -1 makes clip w equal to -z, the distance in front of
// the camera. With near 1 and far 3 the depth terms are -2 and -3: z = -1 gives -1 / 1 = -1 and z
// = -3 gives 3 / 3 = 1.
Math::Matrix4<float> Perspective(float fovy, float aspect, float near, float far) {
    const float t = static_cast<float>(std::tan(static_cast<double>(fovy) * 0.5));
    Math::Matrix4<float> m = Math::Matrix4<float>::zero();
    m[0][0] = 1.0f / (aspect * t);
    m[1][1] = 1.0f / t;
    m[2][2] = -(far + near) / (far - near);
    m[3][2] = -(2.0f * far * near) / (far - near);
    m[2][3] = -1.0f;
    return m;
}

// With near 1 and far 3 both depth terms are -1.5, so z = -1 lands on depth 0 and z = -3 on 3 / 3
// = 1.
Math::Matrix4<float> PerspectiveDepthZeroToOne(float fovy, float aspect, float near, float far) {
    const float t = std::tan(fovy * 0.5f);
    Math::Matrix4<float> m = Math::Matrix4<float>::zero();
    m[0][0] = (1.0f / t) / aspect;
    m[1][1] = 1.0f / t;
    m[2][2] = -far / (far - near);
    m[3][2] = -(far * near) / (far - near);
    m[2][3] = -1.0f;
    return m;
}

Math::Matrix4d ToWebGPUClipSpace(const Math::Matrix4d& projection) {
    Math::Matrix4d result = projection;
    for (std::size_t c = 0; c < 4; ++c)
        result[c][2] = (projection[c][2] + projection[c][3]) * 0.5;
    return result;
}

VertexBufferData meshToVB(const QvMeshComponent& mesh) {
    VertexBufferData data;
    data.vertices.reserve(mesh.vertices.size());
    const bool withNormals = mesh.normals.size() == mesh.vertices.size();
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vertex v;
        v.position = Math::Vector3f{mesh.vertices[i]};
        if (withNormals)
            v.normal = v.smoothNormalA = v.smoothNormalB = Math::Vector3f{mesh.normals[i]};
        data.vertices.push_back(v);
    }
    data.indices = mesh.indices;
    return data;
}

Renderer3D::AABB ComputeAABB(const std::vector<Vertex>& vertices) {
    Math::Vector3f min{1e30f, 1e30f, 1e30f};
    Math::Vector3f max{-1e30f, -1e30f, -1e30f};
    for (const Vertex& v : vertices)
        for (std::size_t i = 0; i < 3; ++i) {
            // A NaN coordinate fails the comparison and leaves the bound as it was, because the
            // running bound is the first argument.
            min[i] = std::min(min[i], v.position[i]);
            max[i] = std::max(max[i], v.position[i]);
        }
    return Renderer3D::AABB{min, max};
}

bool ClipSegmentToPlane(Vector4f& a, Vector4f& b, float px, float py, float pz, float pw) {
    const Vector4f p{px, py, pz, pw};
    const float da = Math::dot(a, p);
    const float db = Math::dot(b, p);
    if (da < 0.0f && db < 0.0f)
        return false;
    if (da >= 0.0f && db >= 0.0f)
        return true;
    if (std::abs(da - db) <= 1e-20f)
        return false;
    // The ends lie on opposite sides here, so the factor stays within 0..1: da = 3 and db = -1 cut
    // 0.75 of the way from a to b. Only the negative end is replaced.
    const Vector4f point = a + (b - a) * (da / (da - db));
    (da < 0.0f ? a : b) = point;
    return true;
}

bool ClipSegmentToNDC(Vector4f& a, Vector4f& b, float xLimit, float yLimit) {
    // Each plane cuts what the previous ones left, and the first failure ends the chain. The two
    // depth planes together also force w >= 0.
    return ClipSegmentToPlane(a, b, -1.0f, 0.0f, 0.0f, xLimit) && ClipSegmentToPlane(a, b, 1.0f, 0.0f, 0.0f, xLimit) &&
           ClipSegmentToPlane(a, b, 0.0f, -1.0f, 0.0f, yLimit) && ClipSegmentToPlane(a, b, 0.0f, 1.0f, 0.0f, yLimit) &&
           ClipSegmentToPlane(a, b, 0.0f, 0.0f, 1.0f, 1.0f) && ClipSegmentToPlane(a, b, 0.0f, 0.0f, -1.0f, 1.0f);
}

bool ScreenPointToWorld(const Math::Matrix4<float>& inverseViewProjection, const Math::Vector2f& viewport,
                        const Math::Vector2f& screenPoint, const Vector4f& clip, Math::Vector3f& out) {
    if (!(viewport[0] > 0.0f) || !(viewport[1] > 0.0f))
        return false;
    const float nx = screenPoint[0] / viewport[0] * 2.0f - 1.0f;
    const float ny = screenPoint[1] / viewport[1] * 2.0f - 1.0f;
    // Multiplying by w undoes the perspective division, so the point keeps the depth of the given
    // clip point.
    const Vector4f world = inverseViewProjection * Vector4f{nx * clip[3], ny * clip[3], clip[2], clip[3]};
    if (std::abs(world[3]) <= 1e-8f)
        return false;
    out = world.xyz() / world[3];
    return true;
}

bool ProjectLineSegment(const Math::Matrix4<float>& viewProjection, const Math::Matrix4<float>& inverseViewProjection,
                        const Math::Vector2f& viewport, const Math::Vector3f& p0, const Math::Vector3f& p1,
                        float margin, ProjectedLineSegment& out) {
    const float width = viewport[0];
    const float height = viewport[1];
    if (!(width > 0.0f) || !(height > 0.0f))
        return false;
    Vector4f c0 = viewProjection * Vector4f{p0, 1.0f};
    Vector4f c1 = viewProjection * Vector4f{p1, 1.0f};
    if (c0[3] <= 1e-6f && c1[3] <= 1e-6f)
        return false;
    // One pixel is 2 / width in NDC. A margin of 10 on a width of 800 gives 0.025 + 1.25 = 1.275,
    // which is pixel 910.
    if (!ClipSegmentToNDC(c0, c1, margin / width * 2.0f + 1.25f, margin / height * 2.0f + 1.25f))
        return false;
    // Clipping can still leave an end with w near 0, and the pixel positions below divide by it.
    if (c0[3] <= 1e-6f || c1[3] <= 1e-6f)
        return false;
    const Vector4f w0 = inverseViewProjection * c0;
    const Vector4f w1 = inverseViewProjection * c1;
    if (std::abs(w0[3]) <= 1e-8f || std::abs(w1[3]) <= 1e-8f)
        return false;
    out.clip0 = c0;
    out.clip1 = c1;
    out.world0 = w0.xyz() / w0[3];
    out.world1 = w1.xyz() / w1[3];
    out.screen0 = {(c0[0] / c0[3] * 0.5f + 0.5f) * width, (c0[1] / c0[3] * 0.5f + 0.5f) * height};
    out.screen1 = {(c1[0] / c1[3] * 0.5f + 0.5f) * width, (c1[1] / c1[3] * 0.5f + 0.5f) * height};
    return true;
}

} // namespace Quorvel::Util3D

// The render driver's projection, clipping and screen helpers. Matrices are column-major and multiply column
// vectors; cameras look down -Z; clip depth runs -1..1 unless a function says otherwise. Pure functions.
#pragma once

#include "records/frame_records.h"
#include "render/frustum.h"

#include <quorvel/mesh.h>

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

#include <vector>

namespace Quorvel::Util3D {

struct ProjectedLineSegment {
    Math::Vector4<float> clip0, clip1;
    Math::Vector3f world0, world1;
    Math::Vector2f screen0, screen1;
};

// fovy in radians.
Math::Matrix4<float> Perspective(float fovy, float aspect, float near, float far);
Math::Matrix4<float> PerspectiveDepthZeroToOne(float fovy, float aspect, float near, float far);
// Clip depth -w..w becomes 0..w: the z row becomes the mean of the z and w rows.
Math::Matrix4d ToWebGPUClipSpace(const Math::Matrix4d& projection);

// An empty list gives the empty box (min +1e30, max -1e30).
Renderer3D::AABB ComputeAABB(const std::vector<Vertex>& vertices);

// A mesh as vertex data in single precision: positions, and the normals (also as both smooth normals) only when the
// mesh has one per position; indices unchanged.
VertexBufferData meshToVB(const QvMeshComponent& mesh);

// Keeps the part of the segment a..b on the positive side of the plane p (homogeneous); false when nothing stays.
bool ClipSegmentToPlane(Math::Vector4<float>& a, Math::Vector4<float>& b, float px, float py, float pz, float pw);
// Against |x| <= xLimit w, |y| <= yLimit w and -w <= z <= w; the ends may have moved when it returns false.
bool ClipSegmentToNDC(Math::Vector4<float>& a, Math::Vector4<float>& b, float xLimit, float yLimit);

// The world point at a pixel, at the depth and w of the given clip point.
bool ScreenPointToWorld(const Math::Matrix4<float>& inverseViewProjection, const Math::Vector2f& viewport,
                        const Math::Vector2f& screenPoint, const Math::Vector4<float>& clip, Math::Vector3f& out);
// The segment p0..p1 clipped to the view (with margin pixels and a quarter of the screen beyond each edge), in clip,
// world and pixel coordinates; false when nothing of it is in view or the viewport is empty.
bool ProjectLineSegment(const Math::Matrix4<float>& viewProjection, const Math::Matrix4<float>& inverseViewProjection,
                        const Math::Vector2f& viewport, const Math::Vector3f& p0, const Math::Vector3f& p1,
                        float margin, ProjectedLineSegment& out);

} // namespace Quorvel::Util3D

/*
 * Turns each segment of a polyline into a quad with two caps, laid out in pixels and taken back to
 * world space at the depth of the segment's ends. CreateLinesVertexData empties the arrays and
 * runs CreateLineVertexData per line, which appends behind whatever they hold. Indices count from
 * the start of the shared vertex array, so the lines of one call form a single mesh. Segments
 * share no vertices; their overlapping caps round the joints.
 */
#include "render/line_geometry.h"

#include "render/util3d.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Quorvel::Util3D {

namespace {

using Math::Vector2f;
using Math::Vector3f;

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

struct EndWidth {
    float half{0.5f};
    std::uint32_t capSteps{1};
};

// A width of 5.7 gives a half width of 2.85 and 5 cap steps; an infinite one is cut to the maximum
// before the cast. There is at least one step, which appendCap relies on.
EndWidth endWidth(float w) {
    // Below a pixel (and for a width that is not a number) the line stays a pixel wide.
    if (!(w >= 1.0f))
        return {};
    w = std::min(w, kMaxLineWidthPixels);
    return {w * 0.5f, std::max<std::uint32_t>(1, std::uint32_t(w))};
}

bool finite(const Vector3f& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

struct Unprojector {
    const Math::Matrix4<float>& inverseViewProjection;
    const Vector2f& viewport;

    bool operator()(const Vector2f& pixel, const Math::Vector4<float>& clip, Vector3f& out) const {
        return ScreenPointToWorld(inverseViewProjection, viewport, pixel, clip, out);
    }
};

// A fan of steps triangles about the centre vertex from `from` to `to`, its inner points at the angles given.
template <class Point>
void appendCap(std::uint32_t from, std::uint32_t to, std::uint32_t steps, const Vector3f& centre, const Point& pointAt,
               std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, std::vector<std::uint32_t>& fan) {
    // The corners from and to already exist in the quad, so a cap adds its centre and steps - 1
    // inner points. With one step the fan is the single triangle of from, to and centre, without
    // rounding.
    const auto c = std::uint32_t(vertices.size());
    vertices.push_back(Vertex{centre});
    fan.assign(steps + 1, 0);
    fan[0] = from;
    fan[steps] = to;
    for (std::uint32_t j = 1; j < steps; ++j) {
        fan[j] = std::uint32_t(vertices.size());
        vertices.push_back(Vertex{pointAt(float(j) / float(steps))});
    }
    for (std::uint32_t j = 0; j < steps; ++j)
        indices.insert(indices.end(), {fan[j + 1], fan[j], c});
}

} // namespace

void CreateLineVertexData(const Math::Matrix4<float>& viewProjection, const Math::Matrix4<float>& inverseViewProjection,
                          const Math::Vector2f& viewport, const Line& line, std::vector<Vertex>& vertices,
                          std::vector<std::uint32_t>& indices) {
    // Marks where this line's vertices begin, so that the colour loop at the end leaves earlier
    // lines alone.
    const std::size_t first = vertices.size();
    if (line.points.size() < 2 || !std::all_of(line.points.begin(), line.points.end(), finite))
        return;
    // A widths list of any other length is ignored as a whole, and the line's thickness serves
    // both ends.
    const bool perPoint = line.widths.size() == line.points.size();
    const Unprojector unproject{inverseViewProjection, viewport};
    std::vector<std::uint32_t> fan;
    fan.reserve(64);
    for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
        const EndWidth w0 = endWidth(perPoint ? line.widths[k] : float(line.thickness));
        const EndWidth w1 = endWidth(perPoint ? line.widths[k + 1] : float(line.thickness));
        ProjectedLineSegment segment;
        if (!ProjectLineSegment(viewProjection, inverseViewProjection, viewport, line.points[k], line.points[k + 1],
                                std::max(w0.half, w1.half), segment))
            continue;
        const Vector2f s0 = segment.screen0, s1 = segment.screen1;
        const Vector2f d = s1 - s0;
        // The limit is on the square, so 1e-6 means 0.001 pixels; it keeps a zero length out of
        // the division below.
        if (d.lengthSquared() <= 1e-6f)
            continue;
        const Vector2f dir = d / std::sqrt(d.lengthSquared());
        const Vector2f n{-dir[1], dir[0]};

        std::array<Vector3f, 4> quad;
        // All four corners are taken back before anything is appended, so a corner that fails
        // leaves no half-built segment in the arrays.
        if (!unproject(s0 - n * w0.half, segment.clip0, quad[0]) ||
            !unproject(s0 + n * w0.half, segment.clip0, quad[1]) ||
            !unproject(s1 + n * w1.half, segment.clip1, quad[2]) ||
            !unproject(s1 - n * w1.half, segment.clip1, quad[3]))
            continue;
        const auto b = std::uint32_t(vertices.size());
        for (const Vector3f& q : quad)
            vertices.push_back(Vertex{q});
        // The two triangles share the diagonal from q0 to q2 and turn the same way on screen as
        // the cap triangles, so the order here and in appendCap must change together.
        indices.insert(indices.end(), {b + 2, b + 1, b, b + 3, b + 2, b});

        // The start cap sweeps from q0 round the back of the start to q1, the end cap from q2 round the front of
        // the end to q3; a point that cannot be taken back falls onto the segment's end.
        appendCap(
            b, b + 1, w0.capSteps, segment.world0,
            [&](float f) {
                // f = 0 stands for -90 degrees, which is -n and the corner q0; f = 0.5 gives -dir,
                // straight behind the start; f = 1 gives +n, the corner q1.
                const float a = f * kPi - kHalfPi;
                Vector3f p;
                return unproject(s0 + (n * std::sin(a) - dir * std::cos(a)) * w0.half, segment.clip0, p)
                           ? p
                           : segment.world0;
            },
            vertices, indices, fan);
        appendCap(
            b + 2, b + 3, w1.capSteps, segment.world1,
            [&](float f) {
                // Runs the other way: from +90 degrees (q2) over dir at f = 0.5 to -90 degrees
                // (q3).
                const float a = kHalfPi - f * kPi;
                Vector3f p;
                return unproject(s1 + (dir * std::cos(a) + n * std::sin(a)) * w1.half, segment.clip1, p)
                           ? p
                           : segment.world1;
            },
            vertices, indices, fan);
    }
    const Vector3f colour{line.color.r, line.color.g, line.color.b};
    for (std::size_t i = first; i < vertices.size(); ++i) {
        vertices[i].normal = colour;
        vertices[i].smoothNormalA = {line.color.a, 0.0f, 0.0f};
    }
}

void CreateLinesVertexData(const Math::Matrix4<float>& viewProjection,
                           const Math::Matrix4<float>& inverseViewProjection, const Math::Vector2f& viewport,
                           const std::vector<Line>& lines, std::vector<Vertex>& vertices,
                           std::vector<std::uint32_t>& indices) {
    vertices.clear();
    indices.clear();
    for (const Line& line : lines)
        CreateLineVertexData(viewProjection, inverseViewProjection, viewport, line, vertices, indices);
}

} // namespace Quorvel::Util3D

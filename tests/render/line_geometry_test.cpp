// Thick polylines as triangles: the vertex and index counts per width (a table of widths, per-point widths
// and a capped huge width), a width that stays constant in pixels at any distance, clipping beyond the screen edge
// by a quarter of the screen plus the half-width, what adds nothing, and the colour every vertex carries.
#include "render/line_geometry.h"

#include "render/light_space.h"
#include "render/util3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Vector2f;
using Math::Vector3f;
using V4 = Math::Vector4<float>;

// A camera at (0, 0, 10) looking at the origin, 400 x 200 pixels.
struct Camera {
    // The projection's aspect of 2 matches the 400 x 200 viewport; change one and the other has to
    // follow, or pixels are no longer square.
    Math::Matrix4<float> viewProjection =
        Util3D::Perspective(1.0f, 2.0f, 0.1f, 1000.0f) * Util3D::LookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    // Has to stay below viewProjection, since members are initialised in the order they are
    // declared.
    Math::Matrix4<float> inverse = viewProjection.inverted();
    Vector2f viewport{400.0f, 200.0f};

    // Divides by w and maps -1..1 to the viewport, so the world origin lands at (200, 100). It
    // means something only for points in front of the camera, where w is positive.
    Vector2f pixel(const Vector3f& p) const {
        const V4 c = viewProjection * V4{p, 1.0f};
        return {(c[0] / c[3] * 0.5f + 0.5f) * viewport[0], (c[1] / c[3] * 0.5f + 0.5f) * viewport[1]};
    }
};

Line line(std::vector<Vector3f> points, int thickness, std::vector<float> widths = {}) {
    Line l;
    l.points = std::move(points);
    l.thickness = thickness;
    l.widths = std::move(widths);
    // Four channel values of which only green's equals another, the alpha, so a swap among red,
    // green and blue would show.
    l.color = {0.25f, 0.5f, 0.75f, 0.5f};
    return l;
}

TEST(LineGeometry, CountsFollowTheWidthsOfEachEnd) {
    const Camera camera;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Line line;
        std::size_t vertices, indices;
    };
    // Each drawn segment has 4 vertices and 6 indices for its quad, and each cap adds one vertex
    // and one triangle per step. Thickness 3 gives 4 + 3 + 3 = 10 and 6 + 3 x 6 = 24. In the last
    // case the first segment is behind the camera, and the second runs along the view axis and
    // shrinks to one pixel, so only the third remains.
    const std::vector<Case> cases = {
        {"thickness 3: a quad and caps of 3 steps", line({{-1, 0, 0}, {1, 0, 0}}, 3), 10, 24},
        {"thickness 0: half a pixel, single-step caps", line({{-1, 0, 0}, {1, 0, 0}}, 0), 6, 12},
        {"thickness 1", line({{-1, 0, 0}, {1, 0, 0}}, 1), 6, 12},
        {"widths of 2 and 5", line({{-1, 0, 0}, {1, 0, 0}}, 3, {2, 5}), 4 + 2 + 5, 6 + 3 * 7},
        {"one width fewer than points: the thickness", line({{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 3, {9, 9}), 20, 48},
        {"a width that is not a number counts as below a pixel", line({{-1, 0, 0}, {1, 0, 0}}, 3, {NAN, 3}), 8, 18},
        {"a huge thickness is capped", line({{-1, 0, 0}, {1, 0, 0}}, 1 << 30), 4 + 255 + 255, 6 + 3 * 510},
        {"one point", line({{-1, 0, 0}}, 3), 0, 0},
        {"a non-finite point", line({{-1, 0, 0}, {1, 0, 0}, {inf, 0, 0}}, 3), 0, 0},
        {"a NaN point", line({{-1, 0, 0}, {NAN, 0, 0}}, 3), 0, 0},
        {"wholly behind the camera", line({{0, 0, 11}, {1, 0, 20}}, 3), 0, 0},
        {"a segment shorter than a thousandth of a pixel", line({{0, 0, 0}, {1e-7f, 0, 0}}, 3), 0, 0},
        {"a skipped segment leaves the rest", line({{0, 0, 11}, {0, 0, 12}, {0, 0, 0}, {1, 0, 0}}, 3), 10, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffers start with content, so new indices have to be offset by the 2 vertices
        // already there.
        std::vector<Vertex> vertices(2);
        std::vector<std::uint32_t> indices(3, 7);
        Util3D::CreateLineVertexData(camera.viewProjection, camera.inverse, camera.viewport, c.line, vertices, indices);
        EXPECT_EQ(vertices.size() - 2, c.vertices) << "appended";
        EXPECT_EQ(indices.size() - 3, c.indices);
        for (std::size_t i = 3; i < indices.size(); ++i)
            EXPECT_TRUE(indices[i] >= 2 && indices[i] < vertices.size()) << "absolute indices of the new vertices";
    }
}

TEST(LineGeometry, WidthIsConstantInPixelsAndTheCapsAreRound) {
    const Camera camera;
    // The camera stands at z = 10, so the line is 5, 30 and 310 units away.
    for (const float depth : {5.0f, -20.0f, -300.0f}) {
        SCOPED_TRACE(depth);
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        Util3D::CreateLinesVertexData(camera.viewProjection, camera.inverse, camera.viewport,
                                      {line({{-1, 0.2f, depth}, {1, -0.3f, depth}}, 6)}, vertices, indices);
        // The quad comes first (0 to 3), then the start cap (4 to 9) and the end cap (10 to 15).
        // The checks below rely on this order.
        ASSERT_EQ(vertices.size(), 4u + 6u + 6u);
        const Vector2f s0 = camera.pixel({-1, 0.2f, depth}), s1 = camera.pixel({1, -0.3f, depth});
        const auto distance = [](const Vector2f& a, const Vector2f& b) { return std::sqrt((a - b).lengthSquared()); };
        EXPECT_NEAR(distance(camera.pixel(vertices[0].position), camera.pixel(vertices[1].position)), 6.0f, 1e-2f);
        EXPECT_NEAR(distance(camera.pixel(vertices[2].position), camera.pixel(vertices[3].position)), 6.0f, 1e-2f);
        // Cap points lie on the circle of half the width about their end.
        for (std::size_t i = 5; i < 10; ++i)
            EXPECT_NEAR(distance(camera.pixel(vertices[i].position), s0), 3.0f, 1e-2f) << i;
        for (std::size_t i = 11; i < 16; ++i)
            EXPECT_NEAR(distance(camera.pixel(vertices[i].position), s1), 3.0f, 1e-2f) << i;
        // The start cap's middle point lies behind the start, away from the end.
        const Vector2f back = camera.pixel(vertices[5 + 2].position);
        // The middle of the cap lies 3 pixels straight behind the start, so its distance to the
        // end is the line's length plus 3; 2.9 leaves room for rounding.
        EXPECT_GT(distance(back, s1), distance(s0, s1) + 2.9f);
    }
}

TEST(LineGeometry, ClipsAQuarterScreenAndTheHalfWidthBeyondTheEdge) {
    const Camera camera;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    Util3D::CreateLinesVertexData(camera.viewProjection, camera.inverse, camera.viewport,
                                  {line({{0, 0, 0}, {1000, 0, 0}}, 8)}, vertices, indices);
    // At this depth the right screen edge is near x = 10.9, so nearly all of the segment is cut
    // away. What remains is still a full segment with both caps, each of 8 steps.
    ASSERT_EQ(vertices.size(), 4u + 8u + 8u);
    // The clipped end lies at normalised x = 1.25 + 2 x 4 / 400, that is at pixel 1.125 x 400 + 4.
    EXPECT_NEAR(camera.pixel(vertices[2].position)[0], 454.0f, 1e-2f);
    EXPECT_NEAR(camera.pixel(vertices[3].position)[0], 454.0f, 1e-2f);
}

TEST(LineGeometry, EveryVertexCarriesTheColourAndTheListStartsEmpty) {
    const Camera camera;
    // Leftover content, to show that this function clears its buffers even for an empty list,
    // whereas CreateLineVertexData appends.
    std::vector<Vertex> vertices(5);
    std::vector<std::uint32_t> indices(9);
    Util3D::CreateLinesVertexData(camera.viewProjection, camera.inverse, camera.viewport, {}, vertices, indices);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
    Util3D::CreateLinesVertexData(camera.viewProjection, camera.inverse, camera.viewport,
                                  {line({{-1, 0, 0}, {1, 0, 0}}, 2), line({{0, -1, 0}, {0, 1, 0}, {1, 1, 0}}, 1)},
                                  vertices, indices);
    // The first line is one segment, 4 + 2 + 2. The second is two segments of 4 + 1 + 1, each with
    // its own caps even at the shared point.
    EXPECT_EQ(vertices.size(), 8u + 12u);
    for (const Vertex& v : vertices) {
        EXPECT_EQ(v.normal, (Vector3f{0.25f, 0.5f, 0.75f}));
        // The vertex has no colour field in use here: red, green and blue travel in the normal and
        // alpha in the first component of smoothNormalA.
        EXPECT_EQ(v.smoothNormalA, (Vector3f{0.5f, 0.0f, 0.0f}));
        EXPECT_EQ(v.smoothNormalB, (Vector3f{0.0f, 0.0f, 0.0f}));
    }
}

} // namespace

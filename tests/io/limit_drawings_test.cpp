// The joint-limit drawings: the twist fan spans exactly the range between its white radii, the swing cone's rim
// lies at the swing angles on the two axes and closes, each call stands alone, and angles of 0 draw no NaN.
#include <quorvel/geometry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace {

using Quorvel::Math::Vector3d;
using namespace Quorvel::Geometry;

const QvColor kWhite{1, 1, 1, 1};
const QvColor kRed{1, 0, 0, 1};

double distance(const Vector3d& a, const Vector3d& b) {
    return (a - b).length();
}

void expectLineListInOrder(const QvMeshComponent& mesh, std::size_t count) {
    ASSERT_EQ(mesh.vertices.size(), count);
    ASSERT_EQ(mesh.colors.size(), count);
    ASSERT_EQ(mesh.indices.size(), count);
    EXPECT_TRUE(mesh.normals.empty());
    for (std::uint32_t k = 0; k < count; ++k)
        EXPECT_EQ(mesh.indices[k], k);
}

TEST(LimitDrawings, TheTwistFanSpansTheRange) {
    const double pi = std::numbers::pi;
    const struct {
        float start;
        float end;
    } cases[] = {{float(-pi / 2), float(pi / 2)}, {-0.3f, 1.2f}, {0.5f, 0.5f}, {1.0f, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ", " << c.end);
        const QvMeshComponent fan = TwistWireframe2(c.start, c.end, kRed);
        expectLineListInOrder(fan, 42);
        EXPECT_EQ(fan.vertices[0], Vector3d(0, 0, 0));
        EXPECT_EQ(fan.vertices[41], Vector3d(0, 0, 0));
        EXPECT_LT(distance(fan.vertices[1], {0, std::cos(c.start), std::sin(c.start)}), 1e-6);
        EXPECT_LT(distance(fan.vertices[40], {0, std::cos(c.end), std::sin(c.end)}), 1e-6);
        for (std::size_t k = 0; k < 42; ++k) {
            const bool radius = k < 2 || k >= 40;
            EXPECT_EQ(fan.colors[k], radius ? kWhite : kRed) << k;
            EXPECT_EQ(fan.vertices[k].x(), 0.0) << k;
            if (k != 0 && k != 41) {
                EXPECT_NEAR(fan.vertices[k].length(), 1.0, 1e-6) << k;
            }
        }
        // The chords join end to end, each a nineteenth of the range.
        const double step = std::abs(double(c.end) - double(c.start)) / 19;
        for (std::size_t k = 2; k < 40; k += 2) {
            EXPECT_EQ(fan.vertices[k], fan.vertices[k - 1]) << k;
            EXPECT_NEAR(distance(fan.vertices[k], fan.vertices[k + 1]), 2 * std::sin(step / 2), 1e-6) << k;
        }
        EXPECT_EQ(fan.vertices[40], fan.vertices[39]);
    }
    // The documented case: the range from -pi/2 to pi/2 starts at (0, 0, -1) and ends at (0, 0, 1).
    const QvMeshComponent half = TwistWireframe2(float(-pi / 2), float(pi / 2), kRed);
    EXPECT_LT(distance(half.vertices[1], {0, 0, -1}), 1e-7);
    EXPECT_LT(distance(half.vertices[40], {0, 0, 1}), 1e-7);
}

TEST(LimitDrawings, TheSwingConeRimMeetsTheAnglesOnTheAxes) {
    const double pi = std::numbers::pi;
    const float s1 = float(pi / 4);
    const float s2 = float(pi / 8);
    const QvMeshComponent cone = SwingWireframe2(s1, s2, kRed);
    expectLineListInOrder(cone, 70);
    // Spokes at 0, 18, 36 and 54 (each after eight rim segments), white; the rim in the colour.
    for (std::size_t k = 0; k < 70; ++k) {
        const bool spoke = k < 2 || k == 18 || k == 19 || k == 36 || k == 37 || k == 54 || k == 55;
        EXPECT_EQ(cone.colors[k], spoke ? kWhite : kRed) << k;
        if (!spoke || k % 2 == 1) {
            EXPECT_NEAR(cone.vertices[k].length(), 1.0, 1e-12) << k;
        }
    }
    for (std::size_t spoke : {0u, 18u, 36u, 54u}) {
        EXPECT_EQ(cone.vertices[spoke], Vector3d(0, 0, 0));
        EXPECT_EQ(cone.vertices[spoke + 1], cone.vertices[spoke == 0 ? 2 : spoke - 1]) << spoke;
    }
    EXPECT_LT(distance(cone.vertices[1], {std::cos(double(s1)), 0, std::sin(double(s1))}), 1e-15);
    // The rim closes: its last point is its first.
    EXPECT_LT(distance(cone.vertices[69], cone.vertices[2]), 1e-12);
    // Each rim point stands at the elliptical angle for its direction: theta^2 = A^2 + B^2 with A = s1 cos phi, B =
    // s2 sin phi, and phi recovered from the point's direction about X.
    for (std::size_t k = 2; k < 70; ++k) {
        const Vector3d& p = cone.vertices[k];
        if (p == Vector3d(0, 0, 0))
            continue;
        const double theta = std::acos(std::clamp(p.x(), -1.0, 1.0));
        const double a = theta * p.z() / std::sin(theta);
        const double b = theta * p.y() / std::sin(theta);
        EXPECT_NEAR(a * a / (double(s1) * s1) + b * b / (double(s2) * s2), 1.0, 1e-9) << k;
    }
}

TEST(LimitDrawings, ASecondCallLeavesTheFirstResultAlone) {
    const QvMeshComponent first = TwistWireframe2(-1.0f, 1.0f, kRed);
    const QvMeshComponent copy = first;
    const QvMeshComponent second = TwistWireframe2(0.2f, 0.4f, kWhite);
    EXPECT_EQ(first.vertices, copy.vertices);
    EXPECT_EQ(first.colors, copy.colors);
    EXPECT_NE(first.vertices, second.vertices);

    const QvMeshComponent swing = SwingWireframe2(0.5f, 0.25f, kRed);
    const QvMeshComponent swingCopy = swing;
    const QvMeshComponent other = SwingWireframe2(1.0f, 1.5f, kWhite);
    EXPECT_EQ(swing.vertices, swingCopy.vertices);
    EXPECT_EQ(swing.colors, swingCopy.colors);
    EXPECT_NE(swing.vertices, other.vertices);
}

TEST(LimitDrawings, SwingAnglesOfZeroDrawNoNaN) {
    EXPECT_TRUE(SwingWireframe2(0.0f, 0.0f, kRed).vertices.empty());
    // One angle 0: at the seam both components vanish, and the rim point lies on the X axis.
    for (const auto& [s1, s2] : {std::pair{0.0f, 0.5f}, std::pair{0.5f, 0.0f}}) {
        const QvMeshComponent cone = SwingWireframe2(s1, s2, kRed);
        ASSERT_EQ(cone.vertices.size(), 70u);
        for (const Vector3d& v : cone.vertices)
            EXPECT_TRUE(std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()));
        if (s1 == 0.0f) {
            EXPECT_EQ(cone.vertices[1], Vector3d(1, 0, 0));
        }
    }
}

} // namespace

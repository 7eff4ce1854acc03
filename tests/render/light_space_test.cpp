// Cascade fitting against closed forms: frustum corners of a perspective in their fixed order, the look-at frame,
// the stretched light depth range, and light matrices that fit each slice of a turned camera's frustum tightly in
// x and y and inside the depth range.
#include "render/light_space.h"

#include "render/util3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Vector3f;
using V4 = Math::Vector4<float>;

// Four independent tests call the Util3D functions directly and compare them with values worked
// out in the test; they share no fixture and no state. The corner test pins what each bit of a
// corner index means, and the cascade test numbers its own slice corners the same way. That last
// test takes the corners from camera space through the inverted view into world space and then
// through each light matrix, so it also rests on LookAt being right.
TEST(LightSpace, FrustumCornersRunXThenYThenZ) {
    const float fov = 1.0f, aspect = 2.0f, near = 1.0f, far = 50.0f;
    const Math::Matrix4d projection{Util3D::Perspective(fov, aspect, near, far)};
    const auto precise = Util3D::GetFrustumCornersWorldSpace2(projection, Math::Matrix4d{});
    const auto single = Util3D::GetFrustumCornersWorldSpace(projection, Math::Matrix4d{});
    const double t = std::tan(0.5 * fov);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Bit 4 of the index picks the x side, bit 2 the y side and bit 1 the far plane. Index 5
        // is therefore right, bottom, far: d = 50 and the corner is (100t, -50t, -50).
        const double x = (i & 4) ? 1 : -1, y = (i & 2) ? 1 : -1;
        const double d = (i & 1) ? far : near;
        const Math::Vector3d expected{x * aspect * d * t, y * d * t, -d};
        for (std::size_t a = 0; a < 3; ++a) {
            // The tolerance grows with depth because the coordinates do: 1e-4 at the near plane,
            // 5e-3 at the far one. The single precision variant gets ten times as much.
            EXPECT_NEAR(precise[i][a], expected[a], 1e-4 * d);
            EXPECT_NEAR(single[i][a], expected[a], 1e-3 * d);
        }
        EXPECT_EQ(single[i][3], 1.0f);
    }
}

TEST(LightSpace, LookAtPutsTheTargetDownMinusZ) {
    struct Case {
        Vector3f eye, target, up;
    };
    // The second case looks straight along its up vector, so their cross product is zero, and the
    // third has no view direction at all. Both need a fallback axis to avoid a NaN matrix.
    for (const Case& c : {Case{{3, 4, 5}, {0, 0, 0}, {0, 0, 1}}, Case{{0, 0, 5}, {0, 0, 0}, {0, 0, 1}},
                          Case{{1, 1, 1}, {1, 1, 1}, {0, 0, 1}}}) {
        SCOPED_TRACE(c.eye[0] + c.eye[2]);
        const Math::Matrix4<float> m = Util3D::LookAt(c.eye, c.target, c.up);
        const Vector3f eye = m.transformPoint(c.eye);
        EXPECT_NEAR(std::sqrt(eye.lengthSquared()), 0.0f, 1e-5f);
        const Vector3f target = m.transformPoint(c.target);
        EXPECT_NEAR(target[0], 0.0f, 1e-5f);
        EXPECT_NEAR(target[1], 0.0f, 1e-5f);
        // Not strictly less, because an eye at its target puts the target at the origin, with z =
        // 0.
        EXPECT_LE(target[2], 0.0f);
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(Math::dot(m.rotationScaling()[r], m.rotationScaling()[k]), r == k ? 1.0f : 0.0f, 1e-5f)
                    << "a rotation, even for an up along the view or an eye at the target";
    }
}

TEST(LightSpace, DepthRangesStretch25Times) {
    struct Case {
        float minZ, maxZ, stretchedMin, stretchedMax;
    };
    // A bound is multiplied by 25 when that moves it outwards and divided by 25 otherwise: -10
    // becomes -250, while -2 becomes -2 / 25 = -0.08. A range across zero has both ends
    // multiplied.
    for (const Case& c :
         {Case{-10, -2, -250, -0.08f}, Case{2, 10, 0.08f, 250}, Case{-10, 5, -250, 125}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(c.minZ);
        const auto [lo, hi] = Util3D::StretchLightSpaceDepth(c.minZ, c.maxZ);
        EXPECT_FLOAT_EQ(lo, c.stretchedMin);
        EXPECT_FLOAT_EQ(hi, c.stretchedMax);
    }
}

TEST(LightSpace, EachCascadeFitsItsSliceOfTheFrustum) {
    const float fov = 0.8f, aspect = 1.5f, near = 0.5f, far = 200.0f;
    const Vector3f eye{3, -4, 2};
    const Math::Matrix4d view{Util3D::LookAt(eye, {0, 0, 1}, {0, 0, 1})};
    const Math::Matrix4d cameraToWorld = view.inverted();
    const Vector3f light{0.3f, -0.2f, 1.0f};
    // Two splits make three cascades, because the near and far planes close the first and the last
    // slice.
    const std::vector<float> splits{10.0f, 60.0f};
    const std::vector<Math::Matrix4<float>> matrices =
        Util3D::GetLightSpaceMatrices(splits, view, aspect, near, far, light, fov);
    ASSERT_EQ(matrices.size(), 3u);
    const std::vector<std::pair<float, float>> slices{{near, 10.0f}, {10.0f, 60.0f}, {60.0f, far}};
    const double t = std::tan(0.5 * fov);
    for (std::size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        // The bounds start inside out, so the first corner replaces both.
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (int i = 0; i < 8; ++i) {
            const double d = (i & 1) ? slices[s].second : slices[s].first;
            const Math::Vector3d local{((i & 4) ? 1 : -1) * aspect * d * t, ((i & 2) ? 1 : -1) * d * t, -d};
            const V4 p = matrices[s] * V4{Vector3f{cameraToWorld.transformPoint(local)}, 1.0f};
            for (int a = 0; a < 2; ++a)
                lo[a] = std::min(lo[a], p[a] / p[3]), hi[a] = std::max(hi[a], p[a] / p[3]);
            EXPECT_GT(p[2] / p[3], -1.0f);
            EXPECT_LT(p[2] / p[3], 1.0f) << "inside the stretched depth range";
        }
        for (int a = 0; a < 2; ++a) {
            // Both edges must be reached: a loose fit would stop short of 1 and a fit that cuts
            // corners off would pass it.
            EXPECT_NEAR(lo[a], -1.0f, 1e-3f) << "tight, without texel snapping";
            EXPECT_NEAR(hi[a], 1.0f, 1e-3f);
        }
    }
    // An empty split list is refused with an exception rather than treated as one cascade over the
    // whole range.
    EXPECT_THROW(Util3D::GetLightSpaceMatrices({}, view, aspect, near, far, light, fov), std::out_of_range);
}

} // namespace

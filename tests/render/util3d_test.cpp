// The projection, clipping and screen helpers against closed forms: the WebGPU depth range of a perspective, clipping
// at a plane and at the near plane, a pixel's round trip back to the world, and the empty box.
#include "render/util3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Quorvel;
using V4 = Math::Vector4<float>;

TEST(Util3D, WebGPUClipSpaceOfAPerspectiveIsTheZeroToOnePerspective) {
    for (const float fov : {0.5f, 1.2f, 2.0f}) {
        SCOPED_TRACE(fov);
        const Math::Matrix4d converted =
            Util3D::ToWebGPUClipSpace(Math::Matrix4d{Util3D::Perspective(fov, 1.5f, 0.1f, 100.0f)});
        const Math::Matrix4<float> expected = Util3D::PerspectiveDepthZeroToOne(fov, 1.5f, 0.1f, 100.0f);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(converted.data()[i], expected.data()[i], 1e-5 * (1 + std::abs(expected.data()[i])));
    }
}

TEST(Util3D, ClipSegmentToPlane) {
    struct Case {
        float da, db;
        bool kept;
        bool bMoved;
    };
    // The plane x >= 0 as p = (1, 0, 0, 0); the end points carry da and db in x.
    for (const Case& c : {Case{1, -1, true, true}, Case{1e-25f, -1e-25f, false, false}, Case{-1, -1, false, false},
                          Case{1, 2, true, false}}) {
        SCOPED_TRACE(c.da);
        V4 a{c.da, 0, 0, 1}, b{c.db, 2, 0, 1};
        const V4 b0 = b;
        EXPECT_EQ(Util3D::ClipSegmentToPlane(a, b, 1, 0, 0, 0), c.kept);
        EXPECT_EQ(a, (V4{c.da, 0, 0, 1}));
        EXPECT_EQ(b, (c.bMoved ? V4{0, 1, 0, 1} : b0)) << "moved to the midpoint, or not at all";
    }
}

TEST(Util3D, ProjectLineSegmentClipsAnEndBehindTheCameraToTheNearPlane) {
    const Math::Matrix4<float> viewProjection = Util3D::Perspective(1.0f, 1.0f, 1.0f, 100.0f);
    const Math::Matrix4<float> inverse = viewProjection.inverted();
    Util3D::ProjectedLineSegment out;
    ASSERT_TRUE(Util3D::ProjectLineSegment(viewProjection, inverse, {200, 100}, {0, 0, -10}, {0, 0, 5}, 0, out));
    EXPECT_NEAR(out.clip1[2], -out.clip1[3], 1e-4f) << "on z = -w";
    EXPECT_NEAR(out.world1[2], -1.0f, 1e-4f) << "at the near distance";
    EXPECT_NEAR(out.screen0[0], 100.0f, 1e-3f);
    EXPECT_NEAR(out.screen0[1], 50.0f, 1e-3f);

    EXPECT_FALSE(Util3D::ProjectLineSegment(viewProjection, inverse, {200, 100}, {0, 0, 2}, {0, 0, 5}, 0, out))
        << "wholly behind";
    EXPECT_FALSE(Util3D::ProjectLineSegment(viewProjection, inverse, {0, 100}, {0, 0, -10}, {0, 0, -5}, 0, out))
        << "no viewport";
}

TEST(Util3D, AScreenPointComesBackToItsWorldPoint) {
    const Math::Matrix4<float> viewProjection = Util3D::Perspective(1.0f, 2.0f, 1.0f, 100.0f);
    const Math::Vector3f world{1.5f, -0.75f, -12.0f};
    const V4 clip = viewProjection * V4{world, 1.0f};
    const Math::Vector2f viewport{400, 200};
    const Math::Vector2f screen{(clip[0] / clip[3] * 0.5f + 0.5f) * 400, (clip[1] / clip[3] * 0.5f + 0.5f) * 200};
    Math::Vector3f out;
    ASSERT_TRUE(Util3D::ScreenPointToWorld(viewProjection.inverted(), viewport, screen, clip, out));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out[i], world[i], 1e-4f);
    EXPECT_FALSE(Util3D::ScreenPointToWorld(viewProjection.inverted(), {400, -1}, screen, clip, out));
}

TEST(Util3D, ComputeAABB) {
    const Renderer3D::AABB empty = Util3D::ComputeAABB({});
    EXPECT_EQ(empty.min, (Math::Vector3f{1e30f, 1e30f, 1e30f}));
    EXPECT_EQ(empty.max, (Math::Vector3f{-1e30f, -1e30f, -1e30f}));
    const Renderer3D::AABB box = Util3D::ComputeAABB({Vertex{{1, -2, 3}}, Vertex{{-1, 4, 0}}});
    EXPECT_EQ(box.min, (Math::Vector3f{-1, -2, 0}));
    EXPECT_EQ(box.max, (Math::Vector3f{1, 4, 3}));
}

} // namespace

// A solver's bodies and cluster pieces as surfaces and wires by their display type, tapered capsules as spheres,
// the floor and the animation pose, read from the viewport's draw lists.
#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/cluster.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/mesh_slot_records.h"
#include "records/physics_records.h"
#include "records/render_records.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "render/renderer_fn.h"
#include "scene/modes.h"
#include "ui/util2d.h"

#include <quorvel/body_records.h>

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Fills a small scene, runs one or more of the renderer's submit calls and compares the queued
// RenderItems with expected values. Each test builds its own QvTest::RenderScene and edits the
// entity records through QvGlobals before submitting, because the submit calls read the records as
// they stand. Items pile up in one list per technique, so a case starts with either a new scene or
// scene.clear(). The mode, the up axis and the live manipulator belong to shared state rather than
// to the scene, so the tests that change them put them back.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;
using Technique = QvRenderTechnique;
using Layer = QvRenderLayer;

// The three colour channels differ, so an item with swapped channels does not compare equal.
constexpr QvColor kOwn{0.5f, 0.25f, 0.0f, 1.0f};

// Compares channel by channel with a small tolerance, since computed colours may round. A failure
// is reported at these lines, so looping callers need their SCOPED_TRACE label to tell which case
// failed.
void expectNear(const QvColor& got, const QvColor& want) {
    EXPECT_NEAR(got.r, want.r, 1e-6f);
    EXPECT_NEAR(got.g, want.g, 1e-6f);
    EXPECT_NEAR(got.b, want.b, 1e-6f);
    EXPECT_NEAR(got.a, want.a, 1e-6f);
}

TEST(SceneBodies, TheDisplayTypeDecidesSurfaceOrWireAndHowTheSurfaceIsLit) {
    // own is the body's display type and solver that of its solver; own 0 defers to the solver,
    // which is why the first two rows differ only in the solver value. lit and matte are read only
    // when a surface is expected, so they have no effect in the wire-only and Outline rows.
    struct Case {
        const char* label;
        std::int16_t own, solver;
        std::size_t surfaces, wires;
        bool lit, matte;
    };
    const std::vector<Case> cases = {
        {"Default in a Shaded solver", 0, 3, 1, 0, true, false},
        {"Default in a Wire solver: a wire in its computed colour", 0, 1, 0, 1, true, false},
        {"Wire", 1, 3, 0, 1, true, false},
        {"Constant", 2, 3, 1, 0, false, false},
        {"Shaded", 3, 3, 1, 0, true, false},
        {"Mass", 4, 3, 1, 0, false, false},
        {"Friction", 5, 3, 1, 0, false, false},
        {"Restitution", 6, 3, 1, 0, false, false},
        {"Velocity", 7, 3, 1, 0, true, false},
        {"Contacts", 8, 3, 1, 0, true, false},
        {"Outline: neither", 9, 3, 0, 0, true, false},
        {"Shadow Matte: a wire and a matte surface", 10, 3, 1, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QvTest::RenderScene scene;
        // Placed off the origin so that the wire's transform check below cannot pass with an
        // identity matrix.
        const QvEntity body = scene.marker("displayed", Matrix4d::translation({1.0, 0.0, 0.0}));
        QvGlobals->get<QvColorComponent>(body).value = kOwn;
        QvGlobals->get<QvDrawableComponent>(body).displayType = c.own;
        QvGlobals->get<QvDrawableComponent>(scene.solver).displayType = c.solver;
        // Both passes run on the same scene. They fill separate technique lists, so the counts
        // show which pass accepted the body.
        ASSERT_EQ(scene.fn().submitSceneShaded(scene.output.transforms, scene.solver), kSuccess);
        ASSERT_EQ(scene.fn().submitSceneWireframe(scene.output.transforms, scene.solver), kSuccess);
        // The counts are asserted rather than expected because the checks below index element 0.
        ASSERT_EQ(scene.items(Technique::kShaded).size(), c.surfaces);
        ASSERT_EQ(scene.items(Technique::kWireframe).size(), c.wires);
        // The total over the scene equals the two lists together, so no item went to another
        // technique.
        EXPECT_EQ(scene.itemTotal(), c.surfaces + c.wires);
        // The expected colour comes from the renderer itself: this checks which of the computed
        // colours an item takes, not how they are computed. A matte surface takes the secondary
        // colour, while its wire keeps the main one.
        const QvComputedColor colour = scene.fn().computeColor(body, scene.solver);
        if (c.surfaces == 1) {
            const RenderItem& item = scene.items(Technique::kShaded)[0];
            EXPECT_EQ(item.lit != 0, c.lit);
            EXPECT_EQ(item.matte, c.matte);
            EXPECT_EQ(item.castShadow, !c.matte);
            EXPECT_EQ(item.isLine, 0);
            expectNear(item.color, c.matte ? colour.secondaryColor : colour.color);
            EXPECT_EQ(item.meshIndex, QvGlobals->get<SolidMeshIndexComponent>(body).shaded);
        }
        if (c.wires == 1) {
            const RenderItem& item = scene.items(Technique::kWireframe)[0];
            expectNear(item.color, colour.color);
            EXPECT_EQ(item.meshIndex, QvGlobals->get<SolidMeshIndexComponent>(body).wireframe);
            EXPECT_EQ(item.transform, Matrix4d::translation({1.0, 0.0, 0.0}));
        }
    }
}

TEST(SceneBodies, ASurfaceCarriesItsMatricesAndBounds) {
    QvTest::RenderScene scene;
    const QvEntity body = scene.marker("placed");
    const Matrix4d R = Matrix4d::translation({0.0, 5.0, 0.0});
    // The rest matrix is applied on the left of the body's matrix. A translation along y keeps its
    // effect apart from the body's own x offset and x scale.
    QvGlobals->get<QvRestComponent>(scene.solver).matrix = R;
    QvTransformComponent& record = scene.output.transforms[body];
    record.matrix = Matrix4d::translation({1.0, 0.0, 0.0}) * Matrix4d::scaling({2.0, 1.0, 1.0});
    record.previousMatrix = Matrix4d::translation({0.5, 0.0, 0.0});
    // Laid out as minimum x, y, z and then maximum x, y, z. The values differ from the mesh's box,
    // so the two sources of bounds can be told apart.
    record.motionExtras = {-1.0f, -2.0f, -3.0f, 1.0f, 2.0f, 3.0f};
    ASSERT_EQ(scene.fn().submitSceneShaded(scene.output.transforms, scene.solver), kSuccess);
    ASSERT_EQ(scene.items(Technique::kShaded).size(), 1u);
    const RenderItem& item = scene.items(Technique::kShaded)[0];
    EXPECT_EQ(item.transform, R * record.matrix);
    EXPECT_EQ(item.previousTransform, R * record.previousMatrix);
    // Normals scale by the inverse: the x scale of 2 gives 1 / 2 = 0.5, and the unscaled y axis
    // stays 1.
    EXPECT_FLOAT_EQ(item.normalMatrix[0][0], 0.5f);
    EXPECT_FLOAT_EQ(item.normalMatrix[1][1], 1.0f);
    // The mesh's unit cube under the transform.
    EXPECT_EQ(item.bounds, (std::array<float, 6>{-1.0f, 4.0f, -1.0f, 3.0f, 6.0f, 1.0f}));

    // A slot without a mesh record: the record's stored box, moved by the rest matrix.
    QvGlobals->get<SolidMeshIndexComponent>(body).shaded = 100000;
    // Without the clear, element 0 would still be the item from the first submission.
    scene.clear();
    ASSERT_EQ(scene.fn().submitSceneShaded(scene.output.transforms, scene.solver), kSuccess);
    // Only the rest matrix moves the stored box: y goes from -2..2 to 3..7, while x stays -1..1.
    // Applying the body's matrix as well would have given x -1..3.
    EXPECT_EQ(scene.items(Technique::kShaded)[0].bounds, (std::array<float, 6>{-1.0f, 3.0f, -3.0f, 1.0f, 7.0f, 3.0f}));
}

TEST(SceneBodies, NoSurfacesWhileALivePoseIsReleased) {
    QvTest::RenderScene scene;
    scene.marker("released");
    // One marker and one single-piece cluster, hence the 2 surfaces in the rows that still draw.
    scene.cluster("releasedCluster", {Matrix4d{}});
    // The mode outlives the scene, so it is kept here and set again after the loop.
    const QvMode mode = Scene::getMode();
    struct Case {
        const char* label;
        QvMode mode;
        bool transfer, keyframe;
        std::size_t surfaces;
    };
    // Surfaces are held back only when a mode and a flag coincide. The third row has the animate
    // mode without a flag and the fourth has a flag in playback; both still draw, so neither
    // condition is enough alone.
    for (const Case& c : {Case{"animate, transfer", kAnimateMode, true, false, 0},
                          Case{"performance, keyframe", kPerformanceMode, false, true, 0},
                          Case{"animate, neither", kAnimateMode, false, false, 2},
                          Case{"playback, transfer", kPlaybackMode, true, false, 2}}) {
        SCOPED_TRACE(c.label);
        scene.clear();
        ASSERT_EQ(Scene::setMode(c.mode), kSuccess);
        auto& live = QvGlobals->ctx().get<QvLiveManipulator>();
        live.transferOnRelease = c.transfer;
        live.keyframeOnRelease = c.keyframe;
        ASSERT_EQ(scene.fn().submitSceneShaded(scene.output.transforms, scene.solver), kSuccess);
        EXPECT_EQ(scene.itemTotal(), c.surfaces);
    }
    // Replaces the manipulator with a default one, so the flags of the last row do not reach later
    // tests.
    QvGlobals->ctx().insert_or_assign<QvLiveManipulator>();
    Scene::setMode(mode);
}

TEST(SceneBodies, ATaperedCapsuleIsAChainOfSpheresWithGreyInnerOnes) {
    // spheres counts the items of a capsule drawn as a chain, meshes those of one drawn as its
    // mesh; a row expects one kind or none.
    struct Case {
        const char* label;
        std::size_t points;
        std::int16_t display;
        std::size_t spheres, meshes;
    };
    const QvColor orange{1.0f, 0.5f, 0.0f, 1.0f};
    const QvColor grey{0.4f, 0.4f, 0.4f, 1.0f};
    for (const Case& c :
         {Case{"five points", 5, 3, 5, 0}, Case{"two points", 2, 3, 2, 0}, Case{"one point", 1, 3, 1, 0},
          Case{"no point", 0, 3, 0, 0}, Case{"a Shadow Matte capsule is drawn as its mesh", 5, 10, 0, 1}}) {
        SCOPED_TRACE(c.label);
        QvTest::RenderScene scene;
        const QvEntity body = scene.marker("capsule", Matrix4d::translation({0.0, 10.0, 0.0}));
        QvGlobals->get<QvColorComponent>(body).value = orange;
        QvGlobals->get<QvDrawableComponent>(body).displayType = c.display;
        QvGlobals->get<QvGeometryDescriptionComponent>(body).type =
            static_cast<std::int16_t>(QvGeometryType::kTaperedCapsule);
        auto& capsule = QvGlobals->get<QvTaperedCapsuleComponent>(body);
        // Drops any points the marker came with, so the count is exactly the row's, including
        // zero.
        capsule.points.clear();
        for (std::size_t i = 0; i < c.points; ++i)
            capsule.points.push_back({{double(i), 0.0, 0.0}, 0.5 + 0.1 * double(i)});
        ASSERT_EQ(scene.fn().submitSceneShaded(scene.output.transforms, scene.solver), kSuccess);
        const auto& spheres = scene.items(Technique::kShaded);
        // An empty capsule queues nothing and does not fall back to its mesh, since both counts
        // are 0 in that row.
        ASSERT_EQ(spheres.size(), c.spheres + c.meshes);
        if (c.meshes == 1) {
            EXPECT_TRUE(spheres[0].matte);
            continue;
        }
        for (std::size_t i = 0; i < spheres.size(); ++i) {
            EXPECT_EQ(spheres[i].primitiveType, RenderItem::kSphereShaded);
            // Only the first and last spheres take the body's colour: with five points, spheres 1,
            // 2 and 3 are grey. A single point is first and last at once, so it keeps the colour.
            expectNear(spheres[i].color, i == 0 || i + 1 == spheres.size() ? orange : grey);
            // At the point, radius as stored.
            EXPECT_EQ(spheres[i].transform, Matrix4d::translation({double(i), 10.0, 0.0}) *
                                                Matrix4d::scaling(Vector3d{0.5 + 0.1 * double(i)}));
        }
    }
}

TEST(SceneBodies, ClusterPiecesFromTheSampleOrTheirStoredMatrices) {
    QvTest::RenderScene scene;
    const Matrix4d stored0 = Matrix4d::translation({1.0, 0.0, 0.0});
    const Matrix4d stored1 = Matrix4d::translation({2.0, 0.0, 0.0});
    // Four pieces, one for each situation: 0 has a sampled matrix, 1 falls back to its stored
    // matrix, 2 loses its mesh and 3 its box.
    const QvEntity cluster = scene.cluster("pieces", {stored0, stored1, Matrix4d{}, Matrix4d{}});
    auto& pieces = QvGlobals->get<QvClusterPieces>(cluster);
    pieces.scaleFactor = {2.0, 2.0, 2.0};
    auto& slots = QvGlobals->get<ClusterMeshIndexComponent>(cluster);
    // Piece 2 has no mesh; piece 3 has no box.
    slots.shaded[2] = -1;
    // Leaves boxes for pieces 0 to 2, so index 3 lies past the end of the bounds.
    pieces.bounds.resize(3);
    // Display type 10 gives both a matte surface and a wire, so one cluster exercises both passes.
    QvGlobals->get<QvDrawableComponent>(cluster).displayType = 10;
    auto& sampled = scene.output.clusterTransforms[cluster].pieceTransforms;
    // The sample is shorter than the piece list. Pieces beyond its end must use their stored
    // matrices instead of reading past it.
    sampled.resize(1);
    sampled[0].matrix = Matrix4d::translation({0.0, 3.0, 0.0});
    sampled[0].previousMatrix = Matrix4d::translation({0.0, 2.0, 0.0});
    // The submit calls take only output.transforms as an argument, so the cluster sample is stored
    // here, after it has been filled and before either pass.
    scene.store();
    ASSERT_EQ(scene.fn().submitSceneShaded(scene.output.transforms, scene.solver), kSuccess);
    ASSERT_EQ(scene.fn().submitSceneWireframe(scene.output.transforms, scene.solver), kSuccess);
    const auto& surfaces = scene.items(Technique::kShaded);
    ASSERT_EQ(surfaces.size(), 2u);
    const Matrix4d S = Matrix4d::scaling({2.0, 2.0, 2.0});
    EXPECT_EQ(surfaces[0].transform, sampled[0].matrix * S);
    EXPECT_EQ(surfaces[0].previousTransform, sampled[0].previousMatrix * S);
    // The scale is the rightmost factor, so it enlarges the piece about its own origin and leaves
    // the translation at 2 rather than 4.
    EXPECT_EQ(surfaces[1].transform, stored1 * S);
    // A stored matrix has no earlier sample, so previous and current are equal and the piece shows
    // no motion.
    EXPECT_EQ(surfaces[1].previousTransform, surfaces[1].transform);
    EXPECT_TRUE(surfaces[0].matte);
    EXPECT_FALSE(surfaces[0].castShadow);
    // The unit cube, scaled to -2..2 and moved by 2 along x, spans 0..4 there and -2..2 on the
    // other axes.
    EXPECT_EQ(surfaces[1].bounds, (std::array<float, 6>{0.0f, -2.0f, -2.0f, 4.0f, 2.0f, 2.0f}));
    // The wires need no box: piece 3 is drawn, piece 2's wire slot is kept.
    EXPECT_EQ(scene.items(Technique::kWireframe).size(), 4u);
}

TEST(SceneBodies, TheFloorLiesUnderTheCameraAimAtTheFloorHeightFacingUp) {
    QvTest::RenderScene scene;
    auto& camera = QvGlobals->get<QvCameraComponent>(scene.camera);
    camera.position = {3.0, 7.0, 4.0};
    camera.far = 100.0;
    camera.distance = 20.0;
    QvGlobals->get<QvSolverComponent>(scene.solver).floorHeight = -2.0f;
    auto& axes = QvGlobals->ctx().get<QvUpAxisIndex>();
    // A copy, because axes refers to the live context value that the loop overwrites.
    const QvUpAxisIndex saved = axes;
    struct Case {
        const char* label;
        std::uint16_t a, b;
        Matrix4d placement;
    };
    // Each inner list is one column, the last being the translation. The floor height replaces the
    // camera position's up component: y up gives (3, -2, 4), z up gives (3, 7, -2). In the z-up
    // row the local y axis maps to +z and local z to -y, which turns the square to face up without
    // mirroring it.
    for (const Case& c : {Case{"y up", 0, 1, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, -2, 4, 1}}},
                          Case{"z up", 0, 2, {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {3, 7, -2, 1}}}}) {
        SCOPED_TRACE(c.label);
        scene.clear();
        axes.x = c.a;
        axes.y = c.b;
        ASSERT_EQ(scene.fn().submitSceneFloor(scene.solver), kSuccess);
        ASSERT_EQ(scene.items(Technique::kShaded).size(), 1u);
        const RenderItem& floor = scene.items(Technique::kShaded)[0];
        EXPECT_EQ(floor.primitiveType, RenderItem::kSquareShaded);
        // The side scale of 120 equals the far distance plus the camera distance, 100 + 20. The
        // local y axis is the normal and stays at 1.
        EXPECT_EQ(floor.transform, c.placement * Matrix4d::scaling({120.0, 1.0, 120.0}));
        EXPECT_TRUE(floor.matte);
        EXPECT_TRUE(floor.flat);
        EXPECT_FALSE(floor.occlude);
        EXPECT_EQ(floor.color, (QvColor{0.5f, 0.5f, 0.5f, 1.0f}));
    }
    axes = saved;

    // An infinite far plane still gives a floor of finite size.
    scene.clear();
    // An infinite scale would also turn the zero entries of the placement into NaN when
    // multiplied, so the whole scene is checked for finite values as well.
    camera.far = std::numeric_limits<double>::infinity();
    ASSERT_EQ(scene.fn().submitSceneFloor(scene.solver), kSuccess);
    ASSERT_EQ(scene.items(Technique::kShaded).size(), 1u);
    EXPECT_TRUE(std::isfinite(scene.items(Technique::kShaded)[0].transform[0][0]));
    EXPECT_TRUE(QvTest::allFinite(scene));

    // Without a camera there is no floor.
    scene.clear();
    QvGlobals->get<QvViewportComponent>(scene.viewport).camera = QvNull;
    // A missing camera is reported as ignored, not as success, and nothing is queued.
    EXPECT_EQ(scene.fn().submitSceneFloor(scene.solver), kIgnored);
    EXPECT_EQ(scene.itemTotal(), 0u);
}

TEST(SceneBodies, TheAnimationPoseIsGreyAndPushedAwayFromTheCamera) {
    QvTest::RenderScene scene;
    const QvEntity moving = scene.marker("animatedSurface", Matrix4d::translation({0.0, 0.0, -10.0}));
    const QvEntity held = scene.marker("animatedKinematic");
    // A kinematic body is left out of the animation pose, so the single item must belong to the
    // other marker.
    QvGlobals->get<QvRigidComponent>(held).kinematic = true;
    // The camera sits at z = 10 and the body at z = -10, giving the distance of 20 used below.
    QvGlobals->get<QvCameraComponent>(scene.camera).transform = Matrix4d::translation({0.0, 0.0, 10.0});
    ASSERT_EQ(scene.fn().submitSceneAnimationShaded(scene.animation.transforms), kSuccess);
    ASSERT_EQ(scene.items(Technique::kShaded).size(), 1u);
    const RenderItem& item = scene.items(Technique::kShaded)[0];
    EXPECT_EQ(item.entity, moving);
    EXPECT_EQ(item.color, (QvColor{0.3f, 0.3f, 0.3f, 1.0f}));
    EXPECT_EQ(item.thickness, Util2D::px(2));
    // 20 from the camera, pushed 0.01 % further.
    EXPECT_NEAR(item.transform[3][2], -10.002, 1e-9);
    // The size grows by the same factor as the distance, so in perspective the pose covers the
    // same part of the view while lying slightly deeper than a surface at the unshifted place.
    EXPECT_NEAR(item.transform[0][0], 1.0001, 1e-12);
}

} // namespace

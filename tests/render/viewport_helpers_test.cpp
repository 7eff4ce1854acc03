// The viewport helpers over hand-made records: a registry of bare entities with the camera, viewport, drawable and
// drawing-settings records that the kinds will emplace, and the option cache and manipulator state in the context.
#include "render/viewport_helpers.h"

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/drawable.h"
#include "records/solver_drawable.h"
#include "records/viewport.h"
#include "scene/host/option_cache.h"
#include "ui/manipulator/manipulator_system.h"

#include <quorvel/math/fuzzy.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;
namespace Render = Quorvel::Render;

// The tests share the global registry, so the fixture puts the option cache and the manipulator
// into its context before a test and takes both out afterwards. Entities should come from make(),
// since TearDown destroys just those in made.
class ViewportHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        QvGlobals->ctx().emplace<QvOptionCache>();
        QvGlobals->ctx().emplace<QvManipulator>();
    }
    void TearDown() override {
        // Some tests destroy an entity themselves, such as the camera behind a viewport, so a
        // handle in made may already be stale and is checked before it is destroyed.
        for (const QvEntity entity : made)
            if (QvGlobals->valid(entity))
                QvGlobals->destroy(entity);
        // The draw-scale test ends with the cache already erased, so this line also runs when
        // there is nothing to erase.
        QvGlobals->ctx().erase<QvOptionCache>();
        QvGlobals->ctx().erase<QvManipulator>();
    }

    // The entity is returned by value, so a later growth of made does not affect what the caller
    // holds.
    QvEntity make() { return made.emplace_back(QvGlobals->create()); }

    // A viewport looking through a camera whose transform is given.
    QvEntity viewportWithCamera(const Matrix4d& cameraTransform) {
        // Both entities go through make(), so a test may destroy either one and TearDown still
        // copes.
        const QvEntity camera = make();
        QvGlobals->emplace<QvCameraComponent>(camera).transform = cameraTransform;
        const QvEntity viewport = make();
        QvGlobals->emplace<QvViewportComponent>(viewport).camera = camera;
        return viewport;
    }

    // Looked up at each call because tests erase and replace the cache; a reference stored in the
    // fixture would dangle after that.
    QvOptionCache& options() { return QvGlobals->ctx().get<QvOptionCache>(); }
    QvManipulator& manipulator() { return QvGlobals->ctx().get<QvManipulator>(); }

    std::vector<QvEntity> made;
};

// A quarter turn in radians. Its cosine in doubles is a tiny non-zero number, so results built
// from it are compared with a tolerance.
constexpr double kQuarter = 1.5707963267948966;

// m[1] and m[2] hold the turned y and z axes. At a quarter turn y becomes (0, 0, 1) and z becomes
// (0, -1, 0), while x keeps its default.
Matrix4d rotationX(double angle) {
    Matrix4d m;
    m[1] = {0.0, std::cos(angle), std::sin(angle), 0.0};
    m[2] = {0.0, -std::sin(angle), std::cos(angle), 0.0};
    return m;
}

// Component i is the unit axis i of the matrix dotted with the camera's unit z axis. With the
// matrix turned a quarter, its y axis is (0, 0, 1), which gives (0, 1, 0) against an unturned
// camera. With the camera turned instead, its z is (0, -1, 0), which gives (0, -1, 0).
TEST_F(ViewportHelpers, ViewAxisDotsEachUnitAxisWithTheCamerasZAxis) {
    struct Case {
        const char* label;
        Matrix4d camera;
        Matrix4d matrix;
        Vector3d expected;
    };
    // Axis lengths 3, 4 and 5 differ, so a missing normalisation would show: the y component would
    // come out as 4 instead of 1.
    Matrix4d scaled = rotationX(kQuarter);
    scaled[0] = scaled[0] * 3.0;
    scaled[1] = scaled[1] * 4.0;
    scaled[2] = scaled[2] * 5.0;
    // Only the z axis is lengthened, to 7; used as it stands, it would give 7 where 1 is expected.
    Matrix4d cameraScaled;
    cameraScaled[2] = {0.0, 0.0, 7.0, 0.0};
    const std::vector<Case> cases = {
        {"identity camera and matrix", Matrix4d{}, Matrix4d{}, {0.0, 0.0, 1.0}},
        {"matrix turned a quarter about x", Matrix4d{}, rotationX(kQuarter), {0.0, 1.0, 0.0}},
        {"matrix axes of any length count as unit axes", Matrix4d{}, scaled, {0.0, 1.0, 0.0}},
        {"camera z of any length counts as unit", cameraScaled, Matrix4d{}, {0.0, 0.0, 1.0}},
        {"camera turned a quarter about x", rotationX(kQuarter), Matrix4d{}, {0.0, -1.0, 0.0}},
        {"camera turned half about x", rotationX(2 * kQuarter), Matrix4d{}, {0.0, 0.0, -1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Vector3d axis = Render::getViewAxis(c.matrix, viewportWithCamera(c.camera));
        EXPECT_TRUE(Quorvel::Math::fuzzyEqual(axis, c.expected)) << axis[0] << ", " << axis[1] << ", " << axis[2];
    }
}

TEST_F(ViewportHelpers, ViewAxisIsZeroWithoutALiveViewportAndCamera) {
    // With an identity camera this matrix would give about (0, 0.296, 0.955), so a zero result can
    // only come from the broken link and not from the matrix.
    const Matrix4d m = rotationX(0.3);
    const Vector3d zero{0.0, 0.0, 0.0};

    const QvEntity bare = make();
    EXPECT_EQ(Render::getViewAxis(m, bare), zero);
    EXPECT_EQ(Render::getViewAxis(m, QvNull), zero);

    const QvEntity noCamera = make();
    QvGlobals->emplace<QvViewportComponent>(noCamera);
    EXPECT_EQ(Render::getViewAxis(m, noCamera), zero);

    const QvEntity deadCamera = viewportWithCamera(Matrix4d{});
    // Only the camera goes; the viewport's record keeps the stale handle, which has to be
    // recognised as dead.
    QvGlobals->destroy(QvGlobals->get<QvViewportComponent>(deadCamera).camera);
    EXPECT_EQ(Render::getViewAxis(m, deadCamera), zero);

    // Here the camera entity is alive but has no camera record, a different failure from a dead
    // handle.
    const QvEntity cameraWithoutRecord = make();
    const QvEntity viewport = make();
    QvGlobals->emplace<QvViewportComponent>(viewport).camera = cameraWithoutRecord;
    EXPECT_EQ(Render::getViewAxis(m, viewport), zero);

    const QvEntity deadViewport = viewportWithCamera(Matrix4d{});
    QvGlobals->destroy(deadViewport);
    EXPECT_EQ(Render::getViewAxis(m, deadViewport), zero);
}

// Worked through: option 2.0 with drawable scale 0.5 gives 1.0. An entity that is null, destroyed
// or without a drawable record counts as scale 1, leaving 2.0.
TEST_F(ViewportHelpers, DrawScaleIsTheOptionTimesTheDrawablesScale) {
    options().scale = 2.0;
    const QvEntity plain = make();
    EXPECT_EQ(Render::getDrawScale(plain), 2.0);
    EXPECT_EQ(Render::getDrawScale(QvNull), 2.0);

    const QvEntity drawn = make();
    QvGlobals->emplace<QvDrawableComponent>(drawn).scale = 0.5;
    EXPECT_EQ(Render::getDrawScale(drawn), 1.0);

    QvGlobals->destroy(drawn);
    EXPECT_EQ(Render::getDrawScale(drawn), 2.0);

    // With no option cache the option's factor falls back to 1 as well, so the plain entity gives
    // 1.0.
    QvGlobals->ctx().erase<QvOptionCache>();
    EXPECT_EQ(Render::getDrawScale(plain), 1.0);
}

// The sixteen flags in their order, as the renderer reads them.
std::vector<bool> flags(const QvViewportDrawables& d) {
    // The copy below takes exactly sixteen bytes and the expected lists have sixteen entries, so a
    // change in the struct's size stops the build here.
    static_assert(sizeof(QvViewportDrawables) == 16);
    unsigned char bytes[16];
    std::memcpy(bytes, &d, 16);
    return std::vector<bool>(bytes, bytes + 16);
}

TEST_F(ViewportHelpers, GatedFlagsNeedTheSceneFlagAndTheOption) {
    struct Case {
        bool scene;
        bool option;
    };
    const QvEntity scene = make();
    auto& settings = QvGlobals->emplace<QvSolverDrawableComponent>(scene);
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "scene " << c.scene << ", option " << c.option);
        settings.drawShapes = settings.drawConstraints = settings.drawTrajectories = c.scene;
        // The scene's drawShapes is paired with the option named drawMarkers; the other two pairs
        // share their names.
        options().drawMarkers = options().drawConstraints = options().drawTrajectories = c.option;
        const QvViewportDrawables d = Render::consolidateViewportDrawables(scene);
        EXPECT_EQ(d.shapes, c.scene && c.option);
        EXPECT_EQ(d.constraints, c.scene && c.option);
        EXPECT_EQ(d.trajectories, c.scene && c.option);
    }
}

TEST_F(ViewportHelpers, TheOtherNamedFlagsFollowTheSceneAlone) {
    const QvEntity scene = make();
    auto& settings = QvGlobals->emplace<QvSolverDrawableComponent>(scene);
    // With this option off, shapes stays false although the scene asks for it below, which shows
    // that the remaining flags do not depend on the option.
    options().drawMarkers = false;
    for (const bool on : {true, false}) {
        // These seven settings appear as positions 8 to 14 of the list; the other positions are
        // the same in both rounds.
        settings.drawComs = settings.drawFields = settings.drawBuffer = settings.drawHierarchy = on;
        settings.drawContacts = settings.drawInertia = settings.drawGhosts = on;
        settings.drawShapes = true;
        const QvViewportDrawables d = Render::consolidateViewportDrawables(scene);
        EXPECT_FALSE(d.shapes);
        EXPECT_EQ(flags(d), (std::vector<bool>{false, true, true, true, true, false, false, false, on, on, on, on, on,
                                               on, on, false}))
            << on;
    }
}

TEST_F(ViewportHelpers, LimitsNeedBothModesAndInBuildModeTheManipulatorsSwitch) {
    struct Case {
        QvMode mode;
        std::int16_t scene;
        std::int32_t option;
        bool manipulator;
        bool expected;
    };
    // Any non-zero scene or option value tried here, 1 or 2, counts as on, and a zero in either
    // turns limits off. The manipulator's switch matters in build mode alone: scene 1 with option
    // 2 follows it there, while animate mode with 1 and 1 draws limits even with the switch off.
    const std::vector<Case> cases = {
        {kAnimateMode, 1, 1, false, true}, {kAnimateMode, 2, 2, true, true}, {kAnimateMode, 0, 2, true, false},
        {kAnimateMode, 2, 0, true, false}, {kBuildMode, 1, 2, false, false}, {kBuildMode, 1, 2, true, true},
        {kBuildMode, 0, 2, true, false},   {kBuildMode, 1, 0, true, false},  {kPlaybackMode, 1, 1, false, true},
        {kNoMode, 2, 1, false, true},
    };
    const QvEntity scene = make();
    auto& settings = QvGlobals->emplace<QvSolverDrawableComponent>(scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", scene " << c.scene << ", option " << c.option
                                          << ", manipulator " << c.manipulator);
        manipulator().mode = c.mode;
        manipulator().drawLimits = c.manipulator;
        settings.drawLimits = c.scene;
        options().drawLimits = c.option;
        EXPECT_EQ(Render::consolidateViewportDrawables(scene).limits, c.expected);
    }
}

TEST_F(ViewportHelpers, UnnamedFlagsKeepTheirValuesAndAMissingSceneDrawsNothingNamed) {
    // Positions 3 and 4 are true even without a scene, so an empty result is not sixteen zeros.
    const std::vector<bool> nothingNamed{false, false, false, true,  true,  false, false, false,
                                         false, false, false, false, false, false, false, false};
    EXPECT_EQ(flags(Render::consolidateViewportDrawables(QvNull)), nothingNamed);
    EXPECT_EQ(flags(Render::consolidateViewportDrawables(make())), nothingNamed);

    const QvEntity scene = make();
    auto& settings = QvGlobals->emplace<QvSolverDrawableComponent>(scene);
    // Setting the scene's reserved fields must not leak into the result: positions 6, 7 and 15
    // stay false below.
    settings.reserved0 = settings.reserved1 = settings.reserved2 = settings.reserved3 = true;
    const std::vector<bool> all = flags(Render::consolidateViewportDrawables(scene));
    EXPECT_TRUE(all[3]);
    EXPECT_TRUE(all[4]);
    EXPECT_FALSE(all[6]);
    EXPECT_FALSE(all[7]);
    EXPECT_FALSE(all[15]);

    // The option cache is looked up at each call, so a replaced cache is the one read.
    QvGlobals->ctx().erase<QvOptionCache>();
    // The scene still has its settings record, yet without an option cache the result equals that
    // of a missing scene.
    EXPECT_EQ(flags(Render::consolidateViewportDrawables(scene)), nothingNamed);
    QvGlobals->ctx().emplace<QvOptionCache>().drawMarkers = false;
    EXPECT_FALSE(Render::consolidateViewportDrawables(scene).shapes);
}

} // namespace

// The viewport and window kinds: the records they are created with, the viewport's display settings with the
// constant environment's colour rule, and the camera connection, which only ever stores a camera.
#include "foundation/registry/globals.h"
#include "records/draw_list_records.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "scene/archetype_registry.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/defaults.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

namespace {

// Creates entities with Scene::create, changes them through the host interface or Scene::connect,
// and reads the components in QvRegistry to see what arrived. A viewport's values reach its record
// at three moments, which the tests keep apart: at creation, when computeViewport runs the kind's
// compute, and, for the camera, already on connect and disconnect. The tests make their own
// entities, except for the default perspective camera, which is taken from the scene's defaults
// and disconnected again at the end.
QV_TEST_START_CORE();

using namespace Quorvel;

// Calls the kind's compute directly on the property found by name in the entity's block, so the
// returned status belongs to this one call and the test decides when settings are copied.
QvStatus computeViewport(QvEntity viewport, const char* property = "startState") {
    const QvArchetypeBase* kind = QvGlobals->ctx().get<QvArchetypeRegistry>().get(kViewport);
    return kind->compute(viewport, QvRegistry.get<QvPropertyBlock>(viewport).findProperty(property),
                         Host::getInterface());
}

TEST(ViewportKind, NewViewportsAndWindowsHoldTheirCreationRecords) {
    const QvEntity viewport = Scene::create(kViewport, "freshViewport", QvNull);
    const auto& record = QvRegistry.get<QvViewportComponent>(viewport);
    EXPECT_EQ(record.camera, QvNull);
    EXPECT_EQ(record.layoutNode, nullptr);
    EXPECT_EQ(record.exposure, 1.0);
    EXPECT_EQ(record.gridSubdivisions, 2);
    // The next test finds true here after a compute, without setting drawShaded itself. The false
    // therefore shows that creation alone does not copy the settings into the record.
    EXPECT_FALSE(record.drawShaded);
    EXPECT_EQ(QvRegistry.get<QvViewportRenderComponent>(viewport).projection, Math::Matrix4d{});
    EXPECT_TRUE(QvRegistry.get<QvViewportSurfaceCacheComponent>(viewport).surfaces.empty());
    EXPECT_TRUE(QvRegistry.get<QvRenderItemLists>(viewport).empty());
    EXPECT_TRUE(QvRegistry.get<QvRenderLineLists>(viewport).empty());

    const QvEntity window = Scene::create(kWindow, "freshWindow", QvNull);
    const auto& w = QvRegistry.get<QvWindowComponent>(window);
    EXPECT_EQ(w.size, Math::Vector2i(0, 0));
    EXPECT_EQ(w.position, Math::Vector2i(0, 0));
    EXPECT_FALSE(w.ownsUi);
    EXPECT_EQ(w.focusedViewport, QvNull);
    const QvArchetypeBase* kind = QvGlobals->ctx().get<QvArchetypeRegistry>().get(kWindow);
    // A window has a startState property too, but computing it does nothing, whereas the same call
    // on a viewport returns kSuccess.
    EXPECT_EQ(
        kind->compute(window, QvRegistry.get<QvPropertyBlock>(window).findProperty("startState"), Host::getInterface()),
        kIgnored);
}

TEST(ViewportKind, ComputeCopiesTheSettingsAndAConstantEnvironmentTakesTheHorizonColour) {
    Host::Interface& host = *Host::getInterface();
    const QvColor sky{0.19f, 0.28f, 0.44f, 1.0f};
    const QvColor horizon{0.16f, 0.12f, 0.09f, 1.0f};
    const QvColor ground{0.44f, 0.28f, 0.19f, 1.0f};
    // The colours expected in the record, which may differ from the ones set on the properties.
    struct Case {
        std::int16_t environment;
        QvColor sky, horizon, ground;
    };
    // Both rounds set the same three different colours. With environment 0 the record must hold
    // the horizon's 0.16, 0.12, 0.09 three times; with 1 each colour must arrive in its own field,
    // so a mix-up between fields would show.
    for (const Case& c : {Case{0, horizon, horizon, horizon}, Case{1, sky, horizon, ground}}) {
        SCOPED_TRACE(c.environment);
        const QvEntity viewport = Scene::create(kViewport, "settingsViewport", QvNull);
        host.setColor(viewport, "backgroundSky", sky, false);
        host.setColor(viewport, "backgroundHorizon", horizon, false);
        host.setColor(viewport, "backgroundGround", ground, false);
        host.setEnum(viewport, "environment", c.environment, false);
        host.setBoolean(viewport, "drawHCoMTrail", true, false);
        ASSERT_EQ(computeViewport(viewport), kSuccess);
        const auto& record = QvRegistry.get<QvViewportComponent>(viewport);
        EXPECT_EQ(record.backgroundSky, c.sky);
        EXPECT_EQ(record.backgroundHorizon, c.horizon);
        EXPECT_EQ(record.backgroundGround, c.ground);
        // The properties keep their own colours.
        EXPECT_EQ(host.getColor(viewport, "backgroundSky"), sky);
        EXPECT_TRUE(record.drawShaded);
        EXPECT_TRUE(record.drawHCoMTrail);
        // The test sets none of the lighting model, tone map or light direction, so these are the
        // values a new viewport's compute yields by itself.
        EXPECT_EQ(record.lightingModel, 1);
        EXPECT_EQ(record.tonemap, 3);
        EXPECT_FLOAT_EQ(record.lightDirection[1], -0.6f);
        // The status depends on the property asked for: the same viewport that just succeeded for
        // startState ignores exposure.
        EXPECT_EQ(computeViewport(viewport, "exposure"), kIgnored);
    }
}

TEST(ViewportKind, OnlyACameraBecomesTheViewportsCamera) {
    const QvEntity viewport = Scene::create(kViewport, "cameraViewport", QvNull);
    const QvEntity solver = Scene::create(kSolver, "notACamera", QvNull);
    {
        QvTest::LogCapture log;
        // Connecting an entity of the wrong kind still succeeds as a connection. The refusal shows
        // only in the log and in the camera field staying null, so kSuccess does not prove that a
        // camera was stored.
        ASSERT_EQ(Scene::connect(solver, "startState", viewport, "cameraState"), kSuccess);
        EXPECT_EQ(log.count("cameraState connected by unsupported entity: "), 1u);
        EXPECT_TRUE(log.logged("notACamera"));
    }
    EXPECT_EQ(QvRegistry.get<QvViewportComponent>(viewport).camera, QvNull);
    // The solver is still connected here, so this checks that compute does not store it either.
    ASSERT_EQ(computeViewport(viewport), kSuccess);
    EXPECT_EQ(QvRegistry.get<QvViewportComponent>(viewport).camera, QvNull);
    ASSERT_EQ(Scene::disconnect(solver, "startState", viewport, "cameraState"), kSuccess);

    const QvEntity persp = Scene::getDefault(QvDefault::kPerspectiveCamera);
    ASSERT_EQ(Scene::connect(persp, "startState", viewport, "cameraState"), kSuccess);
    // The camera is in the record straight after connecting, before any compute; the compute that
    // follows must leave it there.
    EXPECT_EQ(QvRegistry.get<QvViewportComponent>(viewport).camera, persp);
    ASSERT_EQ(computeViewport(viewport), kSuccess);
    EXPECT_EQ(QvRegistry.get<QvViewportComponent>(viewport).camera, persp);
    ASSERT_EQ(Scene::disconnect(persp, "startState", viewport, "cameraState"), kSuccess);
    // Disconnecting clears the field at once, again without a compute, so the record keeps no
    // camera that is no longer connected.
    EXPECT_EQ(QvRegistry.get<QvViewportComponent>(viewport).camera, QvNull);
}

} // namespace

// The viewport function set over viewports and cameras made through the scene: the projections (perspective with
// a finite or infinite far plane, orthographic, the override), the render rectangle under a size override, the
// record a viewport without an area or a camera keeps, the world-pixel mappings and focus.
#include "render/viewport_fn.h"

#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "records/window_event_records.h"
#include "render/render_backend.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/host/host.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"

#include <quorvel/render.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector2d;
using Math::Vector2i;
using Math::Vector3d;

class ViewportFnTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = Scene::create(kCamera, "viewCamera", QvNull);
        viewport = Scene::create(kViewport, "viewViewport", QvNull);
        ASSERT_EQ(Scene::connect(camera, "startState", viewport, "cameraState"), kSuccess);
        host.setLinear3(camera, "position", {0.0, 0.0, 0.0}, false);
        host.setAngular(camera, "pitch", Math::Rad<double>{0.0}, false);
        host.setAngular(camera, "yaw", Math::Rad<double>{0.0}, false);
        host.setLinear(camera, "distance", 10.0, false);
        QvViewportFn{viewport}.setSize({1600, 800});
    }
    void TearDown() override {
        QvGlobals->ctx().get<QvRenderOverrideComponent>().active = false;
        Renderer3D::Backend::setViewportSizeOverride(false, {0, 0});
    }

    // Pulls the camera's record up to date, then computes the viewport's projection.
    void project() {
        host.getInteger(camera, "startState");
        QvViewportFn{viewport}.computeProjectionMatrix();
    }
    const Matrix4d& projection() const { return QvRegistry.get<QvViewportRenderComponent>(viewport).projection; }
    const QvViewportRenderComponent& render() const { return QvRegistry.get<QvViewportRenderComponent>(viewport); }

    Host::Interface& host = *Host::getInterface();
    QvEntity camera{QvNull};
    QvEntity viewport{QvNull};
};

// P(row, column) of a column-major matrix.
double at(const Matrix4d& m, int row, int column) {
    return m[column][row];
}

TEST_F(ViewportFnTest, PerspectiveProjectionsWithAFiniteAndAnInfiniteFarPlane) {
    host.setAngular(camera, "fov", Math::Rad<double>{1.0}, false);
    host.setLinear(camera, "near", 0.1, false);
    host.setLinear(camera, "far", 1000.0, false);
    project();
    EXPECT_NEAR(at(projection(), 0, 0), 1.830487721712452, 1e-12);
    EXPECT_NEAR(at(projection(), 1, 1), 2.0 * 1.830487721712452, 1e-12);
    EXPECT_NEAR(at(projection(), 2, 2), -1.0002000200020003, 1e-12);
    EXPECT_NEAR(at(projection(), 2, 3), -0.20002000200020004, 1e-12);
    EXPECT_EQ(at(projection(), 3, 2), -1.0);
    EXPECT_EQ(at(projection(), 3, 3), 0.0);
    EXPECT_EQ(render().size, Vector2i(1600, 800));

    host.setLinear(camera, "far", std::numeric_limits<double>::infinity(), false);
    project();
    EXPECT_EQ(at(projection(), 2, 2), -1.0);
    EXPECT_NEAR(at(projection(), 2, 3), -0.2, 1e-12);
    // The far corners are at infinity: the box holds everything and stays finite.
    EXPECT_TRUE(std::isfinite(render().frustumBounds.max[0]));
    EXPECT_GT(render().frustumBounds.max[0], 1e300);
}

TEST_F(ViewportFnTest, OrthographicProjectionIgnoresTheGateAspect) {
    host.setBoolean(camera, "orthographic", true, false);
    host.setScalar(camera, "zoom", 0.1, false);
    host.setScalar(camera, "aspectRatio", 3.0, false);
    QvViewportFn{viewport}.setSize({1000, 500});
    project();
    Matrix4d expected = Matrix4d::zero();
    expected[0][0] = 0.02;
    expected[1][1] = 0.04;
    expected[2][2] = -0.0001;
    expected[3][3] = 1.0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(projection()[c][r], expected[c][r], 1e-15) << r << ", " << c;
    // An orthographic view never puts a point behind the camera.
    EXPECT_NE(QvViewportFn{viewport}.mapTo({0.0, 0.0, 50.0}), Vector2d(-1.0, -1.0));
}

TEST_F(ViewportFnTest, TheOverrideAndTheViewportSizeOverride) {
    Matrix4d custom = Matrix4d::zero();
    custom[0][0] = 0.5;
    custom[1][1] = 0.25;
    custom[2][2] = -0.5;
    custom[3][3] = 1.0;
    auto& override = QvGlobals->ctx().get<QvRenderOverrideComponent>();
    override.projection = custom;
    override.active = true;
    host.setBoolean(camera, "orthographic", true, false);
    QvViewportFn{viewport}.setPosition({7, 9});
    Renderer3D::Backend::setViewportSizeOverride(true, {300, 200});
    project();
    EXPECT_EQ(projection(), custom);
    EXPECT_EQ(render().size, Vector2i(300, 200));
    EXPECT_EQ(render().position, Vector2i(0, 0));
    // The box is the inverse of the override under the camera's view: x -2..2 and y -4..4 about the camera.
    EXPECT_NEAR(render().frustumBounds.min[0], -2.0, 1e-12);
    EXPECT_NEAR(render().frustumBounds.max[1], 4.0, 1e-12);
}

TEST_F(ViewportFnTest, AViewportWithoutAnAreaOrACameraKeepsItsLastRecord) {
    project();
    const QvViewportRenderComponent before = render();
    struct Case {
        const char* label;
        Vector2i size;
        bool disconnect;
    };
    for (const Case& c : {Case{"zero width", {0, 800}, false}, Case{"zero height", {1600, 0}, false},
                          Case{"no camera", {800, 800}, true}}) {
        SCOPED_TRACE(c.label);
        QvViewportFn{viewport}.setSize(c.size);
        if (c.disconnect) {
            ASSERT_EQ(Scene::disconnect(camera, "startState", viewport, "cameraState"), kSuccess);
        }
        host.setAngular(camera, "fov", Math::Rad<double>{2.0}, false);
        project();
        EXPECT_EQ(render().projection, before.projection);
        EXPECT_EQ(render().size, before.size);
        EXPECT_EQ(render().frustumBounds, before.frustumBounds);
    }
}

TEST_F(ViewportFnTest, MapToAndMapFromAreEachOthersInverse) {
    const QvViewportFn fn{viewport};
    fn.setPosition({100, 50});
    project();
    // The camera sits at (0, 0, 10) looking down -Z.
    EXPECT_EQ(fn.mapTo({0.0, 0.0, -5.0}), Vector2d(900.0, 450.0));
    EXPECT_EQ(fn.mapTo({0.0, 0.0, 10.0}), Vector2d(-1.0, -1.0));
    EXPECT_EQ(QvRenderWorldToViewport(Vector3d{0.0, 0.0, -5.0}, viewport), Vector2d(900.0, 450.0));
    EXPECT_EQ(fn.mapTo({3.0, 1.0, 20.0}), Vector2d(-1.0, -1.0));

    const QvViewportRay centre = fn.mapFrom({900, 450});
    EXPECT_NEAR(centre.direction[2], -1.0, 1e-12);

    for (const Vector3d& point : {Vector3d{1.0, 2.0, -3.0}, Vector3d{-4.0, 0.5, 1.0}}) {
        const Vector2d pixel = fn.mapTo(point);
        const QvViewportRay ray =
            fn.mapFrom({static_cast<int>(std::lround(pixel[0])), static_cast<int>(std::lround(pixel[1]))});
        // The point lies on the ray through its (rounded) pixel, within the rounding of half a pixel.
        const Vector3d toPoint = point - ray.origin;
        const Vector3d off = toPoint - ray.direction * Math::dot(toPoint, ray.direction);
        EXPECT_LT(off.length(), 0.02) << point[0];
        EXPECT_NEAR(ray.direction.length(), 1.0, 1e-12);
    }

    const std::vector<Vector3d> corners = fn.mapFromRect({100.0, 50.0}, {1700.0, 850.0});
    ASSERT_EQ(corners.size(), 8u);
    EXPECT_NEAR(corners[0][2], 10.0 - 0.1, 1e-9);
    EXPECT_NEAR(corners[7][2], 10.0 - 1000.0, 1e-6);
    EXPECT_TRUE(fn.mapFromRect({10.0, 50.0}, {10.0, 850.0}).empty());
    EXPECT_TRUE(fn.mapFromRect({10.0, 50.0}, {30.0, 50.0}).empty());
}

TEST_F(ViewportFnTest, OrthographicRaysAllRunAlongTheViewAxis) {
    host.setBoolean(camera, "orthographic", true, false);
    host.setScalar(camera, "zoom", 0.01, false);
    project();
    const QvViewportRay a = QvViewportFn{viewport}.mapFrom({0, 0});
    const QvViewportRay b = QvViewportFn{viewport}.mapFrom({1200, 700});
    for (const QvViewportRay& ray : {a, b}) {
        EXPECT_NEAR(ray.direction[0], 0.0, 1e-12);
        EXPECT_NEAR(ray.direction[2], -1.0, 1e-12);
    }
    EXPECT_GT((a.origin - b.origin).length(), 1.0);
}

TEST_F(ViewportFnTest, InvalidHandlesAndViewportsWithoutACameraGiveNeutralResults) {
    ASSERT_EQ(Scene::disconnect(camera, "startState", viewport, "cameraState"), kSuccess);
    const QvEntity solver = Scene::create(kSolver, "feedsACamera", QvNull);
    for (const QvEntity e : {QvNull, camera, viewport}) {
        const QvViewportFn fn{e};
        EXPECT_EQ(fn.mapTo({0.0, 0.0, -5.0}), Vector2d(0.0, 0.0));
        EXPECT_EQ(fn.mapFrom({1, 1}).direction, Vector3d(0.0, 0.0, 0.0));
        EXPECT_TRUE(fn.mapFromRect({0.0, 0.0}, {5.0, 5.0}).empty());
    }
    // A solver feeding "cameraState" has no camera record to map with.
    ASSERT_EQ(Scene::connect(solver, "startState", viewport, "cameraState"), kSuccess);
    EXPECT_EQ(QvViewportFn{viewport}.mapTo({0.0, 0.0, -5.0}), Vector2d(0.0, 0.0));
    EXPECT_EQ(QvViewportFn{QvNull}.getProjectionMatrix(), Matrix4d{});
}

TEST_F(ViewportFnTest, SetFocusRecordsTheViewportInEveryWindowAndSendsOneEvent) {
    const QvEntity first = Scene::create(kWindow, "focusOne", QvNull);
    const QvEntity second = Scene::create(kWindow, "focusTwo", QvNull);
    ASSERT_EQ(Scene::connect(viewport, "startState", first, "inputStart"), kSuccess);
    ASSERT_EQ(Scene::connect(viewport, "startState", second, "inputStart"), kSuccess);
    std::vector<QvWindowEvent> heard;
    auto connection = QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvWindowEvent>().connect(
        [&](QvWindowEvent& e) { heard.push_back(e); });
    QvViewportFn{viewport}.setFocus();
    QvViewportFn{QvNull}.setFocus();
    connection.release();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].device, "VIEWPORT");
    EXPECT_EQ(heard[0].viewportEntity, viewport);
    EXPECT_EQ(heard[0].windowEntity, QvNull);
    EXPECT_EQ(QvRegistry.get<QvWindowComponent>(first).focusedViewport, viewport);
    EXPECT_EQ(QvRegistry.get<QvWindowComponent>(second).focusedViewport, viewport);
    EXPECT_EQ(QvViewportFn{viewport}.getWindow(), first);
}

} // namespace

// The 2D utilities: pixel sizes by the interface scale, world points to viewport pixels and back, the plane under the
// pointer, names shortened for display, icon cells, and images decoded from the resources and handed to the GPU side.
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/gui_renderer_records.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "ui/image_loading.h"
#include "ui/util2d.h"
#include "ui/viewport_mapping.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <quorvel/math/angle.h>
#include <quorvel/math/matrix.h>

#include <imgui.h>
#include <stb_image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

QV_TEST_START_CORE();

TEST(Util2D, PixelSizesFollowTheInterfaceScaleOfTheCurrentContext) {
    ImGuiContext* startUp = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(nullptr);
    EXPECT_EQ(Util2D::px(10), 10.0f);
    EXPECT_EQ(Util2D::px(10u), 10.0f);
    EXPECT_EQ(Util2D::px(2.5f), 2.5f);
    EXPECT_EQ(Util2D::px(0.1), 0.1f);

    ImGuiContext* context = ImGui::CreateContext();
    ImGui::GetIO().FontGlobalScale = 1.5f;
    EXPECT_EQ(Util2D::px(10), 15.0f);
    EXPECT_EQ(Util2D::px(10u), 15.0f);
    EXPECT_EQ(Util2D::px(2.0f), 3.0f);
    // Multiplied in double precision, then narrowed.
    EXPECT_EQ(Util2D::px(0.1), static_cast<float>(0.1 * 1.5));
    ImGui::DestroyContext(context);
    EXPECT_EQ(Util2D::px(10), 10.0f);
    ImGui::SetCurrentContext(startUp);
}

// A viewport of 200 x 100 pixels at (10, 20) whose camera sits at `eye` looking down -Z, 90 degrees across.
class Mapping : public ::testing::Test {
protected:
    void SetUp() override {
        viewport = Scene::create(kViewport, "mappingViewport", QvNull);
        camera = Scene::create(kCamera, "mappingCamera", QvNull);
        auto& record = QvGlobals->get<QvViewportComponent>(viewport);
        record.camera = camera;
        record.position = {10, 20};
        record.size = {200, 100};
        auto& render = QvGlobals->get_or_emplace<QvViewportRenderComponent>(viewport);
        render.projection = Matrix4d::perspectiveProjection(Math::Rad<double>{std::acos(-1.0) / 2.0}, 2.0, 1.0, 100.0);
        render.position = {10, 20};
        render.size = {200, 100};
        place(eye);
    }
    void TearDown() override {
        Scene::destroy(camera);
        Scene::destroy(viewport);
    }
    void place(const Vector3d& at) {
        auto& c = QvGlobals->get<QvCameraComponent>(camera);
        c.transform = Matrix4d::translation(at);
        c.viewMatrix = c.transform.inverted();
    }

    Vector3d eye{1.0, 2.0, 3.0};
    QvEntity viewport{QvNull};
    QvEntity camera{QvNull};
};

TEST_F(Mapping, WorldPointsMapToViewportPixels) {
    const Vector3d none{-1.0, -1.0, 0.0};
    const struct {
        const char* what;
        Vector3d point;
        Vector3d pixel;
    } cases[] = {
        {"on the optical axis in front", eye + Vector3d{0.0, 0.0, -5.0}, {110.0, 70.0, 0.0}},
        {"at the right edge of the view", eye + Vector3d{5.0, 0.0, -5.0}, {210.0, 70.0, 0.0}},
        {"at the top edge of the view", eye + Vector3d{0.0, 2.5, -5.0}, {110.0, 20.0, 0.0}},
        {"behind the camera", eye + Vector3d{0.0, 0.0, 5.0}, none},
        {"on the camera plane", eye + Vector3d{1.0, 0.0, 0.0}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3d pixel = Util2D::WorldToViewport(c.point, viewport);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(pixel[axis], c.pixel[axis], 1e-9);
    }
    EXPECT_EQ(Util2D::WorldToViewport(Math::Vector4d{0.0, 0.0, 1.0, 0.0}, viewport), none)
        << "a direction towards the camera's back";

    QvGlobals->get<QvViewportRenderComponent>(viewport).size = {0, 100};
    EXPECT_EQ(Util2D::WorldToViewport(eye + Vector3d{0.0, 0.0, -5.0}, viewport), none) << "no width";
    QvGlobals->get<QvViewportComponent>(viewport).camera = QvNull;
    EXPECT_EQ(Util2D::WorldToViewport(eye + Vector3d{0.0, 0.0, -5.0}, viewport), none) << "no camera";
    EXPECT_EQ(Util2D::WorldToViewport(eye, QvNull), none) << "no viewport";
}

TEST_F(Mapping, PixelsMapToPickRaysAndPlanePoints) {
    Vector3d near, far;
    Util2D::ViewportToWorld(viewport, 100.0, 50.0, near, far);
    EXPECT_EQ(near, eye);
    EXPECT_NEAR(far[0], eye[0], 1e-9);
    EXPECT_NEAR(far[1], eye[1], 1e-9);
    EXPECT_LT(far[2], eye[2]) << "the ray goes down -Z";

    const Vector3d onPlane = Util2D::GetMousePos3D(viewport, {100.0, 50.0, 0.0}, {0.0, 0.0, -10.0}, {0.0, 0.0, 1.0});
    EXPECT_NEAR(onPlane[0], eye[0], 1e-9);
    EXPECT_NEAR(onPlane[1], eye[1], 1e-9);
    EXPECT_NEAR(onPlane[2], -10.0, 1e-9);

    QvGlobals->get<QvViewportComponent>(viewport).size = {0, 100};
    Util2D::ViewportToWorld(viewport, 100.0, 50.0, near, far);
    EXPECT_EQ(near, eye) << "a viewport without width gives the camera position twice";
    EXPECT_EQ(far, eye);

    QvGlobals->get<QvViewportComponent>(viewport).camera = QvNull;
    Util2D::ViewportToWorld(viewport, 100.0, 50.0, near, far);
    EXPECT_EQ(near, Vector3d{});
    EXPECT_EQ(far, Vector3d{});
    EXPECT_EQ(Util2D::GetMousePos3D(viewport, {1.0, 1.0, 0.0}, {4.0, 5.0, 6.0}, {0.0, 1.0, 0.0}),
              (Vector3d{4.0, 5.0, 6.0}))
        << "the plane point without a camera";
}

TEST(Util2D, LinesMeetPlanes) {
    const struct {
        const char* what;
        Vector3d a, b;
        bool within;
        float t;
        Vector3d point;
    } cases[] = {
        {"crossing it", {0.0, -1.0, 0.0}, {0.0, 1.0, 0.0}, true, 0.5f, {0.0, 0.0, 0.0}},
        {"ending before it", {0.0, -3.0, 0.0}, {0.0, -1.0, 0.0}, false, 1.5f, {0.0, 0.0, 0.0}},
        {"starting on it", {2.0, 0.0, 0.0}, {2.0, 4.0, 0.0}, true, 0.0f, {2.0, 0.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3d out;
        float t = -7.0f;
        EXPECT_EQ(Util2D::LinePlaneIntersection({0.0, 1.0, 0.0}, {}, c.a, c.b, out, t), c.within);
        EXPECT_FLOAT_EQ(t, c.t);
        EXPECT_EQ(out, c.point) << "written in every case";
    }
    Vector3d out;
    float t = 0.0f;
    EXPECT_FALSE(Util2D::LinePlaneIntersection({0.0, 1.0, 0.0}, {}, {0.0, 1.0, 0.0}, {1.0, 1.0, 0.0}, out, t))
        << "parallel to the plane";
    EXPECT_FALSE(std::isfinite(t));
}

TEST(Util2D, NamesLongerThanThirtyBytesKeepTheirEnd) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {std::string(30, 'a'), std::string(30, 'a')},
        {"b" + std::string(30, 'c'), "..." + std::string(27, 'c')},
        {"start_" + std::string(40, 'x') + "_end", "..." + std::string(23, 'x') + "_end"},
        {"short", "short"},
    };
    for (const auto& c : cases) {
        const QvEntity group = Scene::create(kGroup, c.name, QvNull);
        ASSERT_NE(group, QvNull);
        EXPECT_EQ(Util2D::elidedName(group), c.shown) << c.name;
        EXPECT_LE(Util2D::elidedName(group).size(), 30u);
        Scene::destroy(group);
    }
    EXPECT_EQ(Util2D::elidedName(QvNull), "");
}

TEST(Util2D, IconCellsAsTextureCoordinates) {
    Util2D::TextureAtlas atlas;
    atlas.width = 256.0f;
    atlas.height = 128.0f;
    atlas.cellWidth = 32.0f;
    atlas.cellHeight = 32.0f;
    const struct {
        unsigned column, row;
        float offset;
        ImVec2 topLeft, bottomRight;
    } cases[] = {
        {1, 0, 0.0f, {0.125f, 0.0f}, {0.25f, 0.25f}},
        {0, 0, 0.0f, {0.0f, 0.0f}, {0.125f, 0.25f}},
        {7, 3, 0.0f, {0.875f, 0.75f}, {1.0f, 1.0f}},
        {0, 1, 16.0f, {0.0625f, 0.375f}, {0.1875f, 0.625f}},
    };
    for (const auto& c : cases) {
        atlas.offsetX = atlas.offsetY = c.offset;
        const auto [topLeft, bottomRight] = atlas.uv(c.column, c.row);
        EXPECT_FLOAT_EQ(topLeft.x, c.topLeft.x);
        EXPECT_FLOAT_EQ(topLeft.y, c.topLeft.y);
        EXPECT_FLOAT_EQ(bottomRight.x, c.bottomRight.x);
        EXPECT_FLOAT_EQ(bottomRight.y, c.bottomRight.y);
    }
}

void* gUploaded = reinterpret_cast<void*>(0x1234);
std::vector<std::string> gUploads;
void* fakeUpload(const unsigned char* pixels, int width, int height, const char* label) {
    gUploads.push_back(std::string(label) + " " + std::to_string(width) + "x" + std::to_string(height) +
                       (pixels != nullptr ? "" : " empty"));
    return gUploaded;
}
void* failedUpload(const unsigned char*, int, int, const char*) {
    return nullptr;
}

TEST(Util2D, ImagesComeFromTheResourcesAndGoToTheGpuSide) {
    QvTest::LogCapture log;
    int width = 0, height = 0;
    unsigned char* pixels = Util2D::LoadImagePixels("icons_96dpi.png", width, height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 675);
    EXPECT_EQ(height, 680);
    stbi_image_free(pixels);

    try {
        Util2D::LoadImageWebGPU("no_such_image.png");
        ADD_FAILURE() << "a missing file throws";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Embedded resource not found: no_such_image.png");
    }

    const unsigned char garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Util2D::LoadImagePixels(garbage, sizeof garbage, width, height), nullptr);
    EXPECT_NE(log.warnings.str().find("Failed to decode in-memory image: "), std::string::npos);

    // Without the GPU side registered nothing is uploaded.
    Util2D::TextureAtlas atlas = Util2D::LoadImageWebGPU("icons_192dpi.png");
    EXPECT_EQ(atlas.texture, nullptr);
    EXPECT_EQ(atlas.width, 0.0f);
    EXPECT_NE(log.warnings.str().find("WebGPU: failed to upload image 'icons_192dpi.png'\n"), std::string::npos);

    QvGuiRendererCalls calls;
    calls.uploadImageRGBA8 = &fakeUpload;
    QvGlobals->ctx().insert_or_assign<QvGuiRendererCalls>(calls);
    atlas = Util2D::LoadImageWebGPU("icons_192dpi.png");
    EXPECT_EQ(atlas.texture, gUploaded);
    EXPECT_EQ(atlas.width, 1369.0f);
    EXPECT_EQ(atlas.height, 1379.0f);
    EXPECT_EQ(atlas.cellWidth, 0.0f) << "the grid is the user's";
    ASSERT_EQ(gUploads.size(), 1u);
    EXPECT_EQ(gUploads[0], "icons_192dpi.png 1369x1379");

    calls.uploadImageRGBA8 = &failedUpload;
    QvGlobals->ctx().insert_or_assign<QvGuiRendererCalls>(calls);
    log.clear();
    atlas = Util2D::LoadImageWebGPU("icons_96dpi.png");
    EXPECT_EQ(atlas.texture, nullptr);
    EXPECT_EQ(atlas.width, 0.0f);
    EXPECT_EQ(log.warnings.str(), "WebGPU: failed to upload image 'icons_96dpi.png'\n");
    QvGlobals->ctx().erase<QvGuiRendererCalls>();
}

TEST(Util2D, TheGlLoaderLoadsNothing) {
    auto& render = QvGlobals->ctx().get<QvRenderStateComponent>();
    const QvRenderApi kept = render.api;
    const struct {
        QvRenderApi api;
        float size;
    } cases[] = {{kWebGPU, 1.0f}, {kWebGL2, 0.0f}};
    for (const auto& c : cases) {
        render.api = c.api;
        for (const Util2D::TextureAtlas& atlas :
             {Util2D::LoadImageGL("icons_96dpi.png"), Util2D::LoadImageGL(nullptr, 0)}) {
            EXPECT_EQ(atlas.texture, nullptr);
            EXPECT_EQ(atlas.glTexture, 0u);
            EXPECT_EQ(atlas.width, c.size);
            EXPECT_EQ(atlas.height, c.size);
        }
    }
    render.api = kept;
}

TEST(Util2D, FontsAreUnknownBeforeTheLayerStarts) {
    EXPECT_EQ(Util2D::getFont(), "Unknown");
    EXPECT_FALSE(Util2D::pushFont("OpenSans"));
}

} // namespace

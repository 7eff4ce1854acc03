// The GPU backend started headless with one square viewport (64 x 64 unless a fixture sets `size` before SetUp) whose
// camera looks straight down from 10 units above the origin (+x to the right, -z up on screen), the sky a constant grey
// 0.2 and the Linear tone map, so that pixels read back are the scene's own values. Frames are recorded by the test
// through renderSceneImage.
#pragma once

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/frame_preparation.h"
#include "render/viewport_fn.h"
#include "scene/host/option_cache.h"

#include "gpu_backend_fixture.h"
#include "scene_image_readback.h"

#include <array>

namespace QvTest {

// A camera at `height` above the origin looking straight down (-y), with +x to the right and -z up on screen.
inline Quorvel::Math::Matrix4d lookingDown(double height) {
    Quorvel::Math::Matrix4d transform;
    transform[1] = {0, 0, -1, 0};
    transform[2] = {0, 1, 0, 0};
    transform[3] = {0, height, 0, 1};
    return transform;
}

class TopViewTest : public GpuBackendTest {
protected:
    static constexpr std::uint32_t kSize = 64;

    void SetUp() override {
        GpuBackendTest::SetUp();
        if (IsSkipped())
            return;
        using namespace Quorvel;
        ASSERT_EQ(Renderer3D::Backend::init(nullptr), kSuccess);
        QvGlobals->ctx().get<QvOptionCache>().drawBackground = true;
        camera = makeCamera(lookingDown(10.0));
        viewport = QvGlobals->create();
        QvGlobals->emplace<QvRenderItemLists>(viewport);
        auto& v = QvGlobals->emplace<QvViewportComponent>(viewport);
        v.camera = camera;
        v.size = {int(size), int(size)};
        v.tonemap = 3;
        v.drawShaded = true;
        v.lightColor = {1, 1, 1, 1};
        v.lightAmbientStrength = 0.25;
        v.lightDiffuseStrength = 1.0;
        v.backgroundSky = v.backgroundHorizon = v.backgroundGround = {0.2f, 0.2f, 0.2f, 1};
        QvGlobals->emplace<QvViewportRenderComponent>(viewport);
        QvViewportFn{viewport}.computeProjectionMatrix();
    }

    void TearDown() override {
        if (viewport != QvNull) {
            QvGlobals->ctx().get<QvOptionCache>().drawBackground = QvOptionCache{}.drawBackground;
            QvGlobals->destroy(viewport);
            QvGlobals->destroy(camera);
        }
        GpuBackendTest::TearDown();
    }

    QvViewportComponent& view() { return QvGlobals->get<QvViewportComponent>(viewport); }

    // The window pixel of a world point, as the viewport maps it.
    std::array<int, 2> mapTo(const Quorvel::Math::Vector3d& p) {
        using namespace Quorvel;
        const auto& render = QvGlobals->get<QvViewportRenderComponent>(viewport);
        const Math::Vector4d clip =
            render.projection * QvGlobals->get<QvCameraComponent>(camera).viewMatrix * Math::Vector4d{p, 1.0};
        return {int((clip[0] / clip[3] + 1.0) * 0.5 * size), int((1.0 - clip[1] / clip[3]) * 0.5 * size)};
    }

    // The red channel of a pixel of the last frame read back.
    int red(int x, int y) const { return pixels.at(std::size_t(y) * readbackPitch(size) + std::size_t(x) * 4); }

    std::uint32_t size = kSize;
    QvEntity camera{QvNull};
    QvEntity viewport{QvNull};
    std::vector<std::uint8_t> pixels;
};

} // namespace QvTest

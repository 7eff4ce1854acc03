// The GPU backend started headless on Mesa's software Vulkan driver (chosen by its driver file, so no display or GPU
// is needed), its own instance under the Khronos validation layer with synchronisation checks: any message of the
// layer fails the test. Needs a started core (the shaders are embedded resources).
#pragma once

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/render_backend.h"
#include "render/viewport_fn.h"
#include "render/webgpu/webgpu_device.h"
#include "render/webgpu/webgpu_state.h"
#include "scene/creation.h"

#include "qvtest/software_vulkan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QvTest {

class GpuBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!useSoftwareVulkan())
            GTEST_SKIP() << "Mesa's software Vulkan driver is not installed (" << kLavapipe << ")";
        Quorvel::Renderer3D::WebGPU::setHeadlessValidation(
            [](const char* message, void* self) { static_cast<GpuBackendTest*>(self)->messages.emplace_back(message); },
            this);
    }

    void TearDown() override {
        Quorvel::Renderer3D::Backend::destroy();
        Quorvel::Renderer3D::WebGPU::setHeadlessValidation(nullptr, nullptr);
        std::string all;
        for (const std::string& m : messages)
            all += m + "\n";
        EXPECT_TRUE(messages.empty()) << "validation layer messages:\n" << all;
    }

    // The tests' camera: 10 units from what it looks at, a field of view of 0.8, near 0.5 and far 200.
    static QvEntity makeCamera(const Quorvel::Math::Matrix4d& transform) {
        const QvEntity camera = QvGlobals->create();
        auto& c = QvGlobals->emplace<QvCameraComponent>(camera);
        c.fov = 0.8;
        c.near = 0.5;
        c.far = 200;
        c.distance = 10;
        c.transform = transform;
        c.viewMatrix = transform.inverted();
        return camera;
    }

    // A shaded viewport under `parent` looking through `camera`, tone map Linear, lit head-on by a white light with
    // ambient 0.25 and diffuse 1, its projection computed for its size.
    static QvEntity makeLitViewport(QvEntity parent, const char* name, QvEntity camera, int width, int height) {
        const QvEntity v = Quorvel::Scene::create(kViewport, name, parent);
        QvGlobals->emplace_or_replace<QvRenderItemLists>(v);
        auto& view = QvGlobals->get<QvViewportComponent>(v);
        view.camera = camera;
        view.size = {width, height};
        view.drawShaded = true;
        view.tonemap = 3;
        view.lightColor = {1, 1, 1, 1};
        view.lightDirection = {0, 0, -1};
        view.lightAmbientStrength = 0.25;
        view.lightDiffuseStrength = 1.0;
        QvGlobals->emplace_or_replace<QvViewportRenderComponent>(v);
        Quorvel::QvViewportFn{v}.computeProjectionMatrix();
        return v;
    }

public:
    std::vector<std::string> messages;
};

} // namespace QvTest

// The GPU backend started headless on Mesa's software Vulkan driver (chosen by its driver file, so no display or GPU
// is needed), its own instance under the Khronos validation layer with synchronisation checks: any message of the
// layer fails the test. Needs a started core (the shaders are embedded resources).
#pragma once

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "render/render_backend.h"
#include "render/webgpu/webgpu_device.h"
#include "render/webgpu/webgpu_state.h"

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

public:
    std::vector<std::string> messages;
};

} // namespace QvTest

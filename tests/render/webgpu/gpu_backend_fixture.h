// The GPU backend started headless on Mesa's software Vulkan driver (chosen by its driver file, so no display or GPU
// is needed), its own instance under the Khronos validation layer with synchronisation checks: any message of the
// layer fails the test. Needs a started core (the shaders are embedded resources).
#pragma once

#include "render/render_backend.h"
#include "render/webgpu/webgpu_device.h"
#include "render/webgpu/webgpu_state.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace QvTest {

inline constexpr const char* kLavapipe = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";

class GpuBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kLavapipe, R_OK) != 0)
            GTEST_SKIP() << "Mesa's software Vulkan driver is not installed (" << kLavapipe << ")";
        // The driver and the layer stay loaded after the loader lets them go, so that the sanitizer build's leak
        // report can name them for its suppressions.
        for (const char* library : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
        setenv("VK_ICD_FILENAMES", kLavapipe, 1);
        setenv("VK_DRIVER_FILES", kLavapipe, 1);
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

public:
    std::vector<std::string> messages;
};

} // namespace QvTest

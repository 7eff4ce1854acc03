// A host makes its GPU instance through the shared library and the public header alone: the entry points are plain
// C names a host can also look up at run time, an instance comes up on Mesa's software driver with and without the
// validation layer, and a missing driver gives a null instance instead of a crash.
#include <quorvel/gpu_instance.h>

#include "qvtest/software_vulkan.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void useDriver(const char* file) {
    setenv("VK_ICD_FILENAMES", file, 1);
    setenv("VK_DRIVER_FILES", file, 1);
}

TEST(GpuInstanceApi, EntryPointsHaveUnmangledNames) {
    void* library = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(library, nullptr);
    using Create = QvGpuInstance (*)(const QvGpuInstanceDescriptor*);
    using Release = void (*)(QvGpuInstance);
    EXPECT_EQ(reinterpret_cast<Create>(dlsym(library, "QvGpuCreateInstance")), &QvGpuCreateInstance);
    EXPECT_EQ(reinterpret_cast<Release>(dlsym(library, "QvGpuInstanceRelease")), &QvGpuInstanceRelease);
    dlclose(library);
}

TEST(GpuInstanceApi, HostCreatesAndReleasesAnInstance) {
    if (!QvTest::useSoftwareVulkan())
        GTEST_SKIP() << "Mesa's software Vulkan driver is not installed (" << QvTest::kLavapipe << ")";

    QvGpuInstance plain = QvGpuCreateInstance(nullptr);
    EXPECT_NE(plain, nullptr);
    QvGpuInstanceRelease(plain);

    // With validation asked for: creating and releasing an instance is clean, so the callback hears nothing.
    std::vector<std::string> messages;
    QvGpuInstanceDescriptor descriptor{
        1, [](const char* message, void* out) { static_cast<std::vector<std::string>*>(out)->push_back(message); },
        &messages};
    QvGpuInstance validated = QvGpuCreateInstance(&descriptor);
    EXPECT_NE(validated, nullptr);
    QvGpuInstanceRelease(validated);
    EXPECT_TRUE(messages.empty()) << messages.front();

    QvGpuInstanceRelease(nullptr);
}

TEST(GpuInstanceApi, NoDriverGivesNullInstance) {
    useDriver("/nonexistent/qv_no_driver_icd.json");
    EXPECT_EQ(QvGpuCreateInstance(nullptr), nullptr);
}

} // namespace

// The GPU tests run on Mesa's software Vulkan driver, wherever they run: the loader is pointed at it alone.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

namespace QvTest {

inline constexpr const char* kLavapipe = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";

// False when the driver is not installed (the caller skips). The driver and the validation layer stay loaded after
// the loader lets them go, so that a leak report of the sanitizer build can name them (their own leaks are
// suppressed by tests/libs/gpu/gpu_lsan.supp).
inline bool useSoftwareVulkan() {
    if (access(kLavapipe, R_OK) != 0)
        return false;
    for (const char* library : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    setenv("VK_ICD_FILENAMES", kLavapipe, 1);
    setenv("VK_DRIVER_FILES", kLavapipe, 1);
    return true;
}

} // namespace QvTest

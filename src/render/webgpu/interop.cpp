#include "render/webgpu/interop.h"

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// No image exists, so every size is 0 x 0.
void writeNoSize(int* width, int* height) {
    if (width != nullptr)
        *width = 0;
    if (height != nullptr)
        *height = 0;
}

} // namespace

bool interopColourAvailable() {
    return false;
}
bool interopOverlayAvailable() {
    return false;
}
bool interopDepthAvailable() {
    return false;
}

int interopColourDupFd() {
    return -1;
}
int interopOverlayDupFd() {
    return -1;
}
int interopDepthDupFd() {
    return -1;
}

std::uint64_t interopColourAllocationSize() {
    return 0;
}
std::uint64_t interopOverlayAllocationSize() {
    return 0;
}
std::uint64_t interopDepthAllocationSize() {
    return 0;
}

void interopColourSize(int* width, int* height) {
    writeNoSize(width, height);
}
void interopOverlaySize(int* width, int* height) {
    writeNoSize(width, height);
}
void interopDepthSize(int* width, int* height) {
    writeNoSize(width, height);
}

// Without a device there is nothing to create.
void ensureInteropDepthGuest(int, int) {}

int interopColourFormat() {
    return -1;
}

// Without a device an import does nothing.
void importInteropColour(std::uint64_t, int, int) {}
void importInteropDepth(std::uint64_t, int, int) {}
void importInteropOverlay(std::uint64_t, int, int) {}

bool interopSyncAvailable() {
    return false;
}
int interopSyncSemaphoreDupFd() {
    return -1;
}
// No frame is presented, so none waits for the host.
bool interopSyncPending() {
    return false;
}
void interopSyncConsumed() {}

bool interopFenceAvailable() {
    return false;
}
std::int64_t interopFenceDupHandle() {
    return -1;
}
std::uint64_t interopFenceValue() {
    return 0;
}

} // namespace Quorvel::Renderer3D::WebGPU

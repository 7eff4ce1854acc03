#include "render/webgpu/interop.h"

namespace Quorvel::Renderer3D::WebGPU {

namespace {

void writeSize(int* width, int* height, int w, int h) {
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

// Set by a signalled guest frame once frames are presented to a host; nothing signals yet.
bool gSyncPending = false;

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
    writeSize(width, height, 0, 0);
}
void interopOverlaySize(int* width, int* height) {
    writeSize(width, height, 0, 0);
}
void interopDepthSize(int* width, int* height) {
    writeSize(width, height, 0, 0);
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
bool interopSyncPending() {
    return gSyncPending;
}
void interopSyncConsumed() {
    gSyncPending = false;
}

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

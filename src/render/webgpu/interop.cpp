#include "render/webgpu/interop.h"

#include "foundation/stand_ins.h"

#include <string_view>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

constexpr std::string_view kPart = "GPU backend";

// No image exists, so every size is 0 x 0.
void writeNoSize(int* width, int* height) {
    if (width != nullptr)
        *width = 0;
    if (height != nullptr)
        *height = 0;
}

} // namespace

bool interopColourAvailable() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopColourAvailable");
    return false;
}
bool interopOverlayAvailable() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopOverlayAvailable");
    return false;
}
bool interopDepthAvailable() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopDepthAvailable");
    return false;
}

int interopColourDupFd() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopColourDupFd");
    return -1;
}
int interopOverlayDupFd() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopOverlayDupFd");
    return -1;
}
int interopDepthDupFd() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopDepthDupFd");
    return -1;
}

std::uint64_t interopColourAllocationSize() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopColourAllocationSize");
    return 0;
}
std::uint64_t interopOverlayAllocationSize() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopOverlayAllocationSize");
    return 0;
}
std::uint64_t interopDepthAllocationSize() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopDepthAllocationSize");
    return 0;
}

void interopColourSize(int* width, int* height) {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopColourSize");
    writeNoSize(width, height);
}
void interopOverlaySize(int* width, int* height) {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopOverlaySize");
    writeNoSize(width, height);
}
void interopDepthSize(int* width, int* height) {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopDepthSize");
    writeNoSize(width, height);
}

// Without a device there is nothing to create.
void ensureInteropDepthGuest(int, int) {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::ensureInteropDepthGuest");
}

int interopColourFormat() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopColourFormat");
    return -1;
}

// Without a device an import does nothing.
void importInteropColour(std::uint64_t, int, int) {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::importInteropColour");
}
void importInteropDepth(std::uint64_t, int, int) {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::importInteropDepth");
}
void importInteropOverlay(std::uint64_t, int, int) {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::importInteropOverlay");
}

bool interopSyncAvailable() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopSyncAvailable");
    return false;
}
int interopSyncSemaphoreDupFd() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopSyncSemaphoreDupFd");
    return -1;
}
// No frame is presented, so none waits for the host.
bool interopSyncPending() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopSyncPending");
    return false;
}
void interopSyncConsumed() {
    StandIns::reached(kPart, "Quorvel::Renderer3D::WebGPU::interopSyncConsumed");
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

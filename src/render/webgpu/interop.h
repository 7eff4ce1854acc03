// The images and the semaphore the GPU backend shares with a host's own renderer as Vulkan external memory.
//
// Stand-in until the GPU backend arrives: no image, semaphore or device exists, so every getter gives its "absent"
// value (false, -1, 0, zero sizes), no frame is pending, and the depth request, the imports and the host's
// acknowledgement change nothing. The fence getters are final: no fence is shared on this platform. Main thread
// only.
#pragma once

#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU {

bool interopColourAvailable();
bool interopOverlayAvailable();
bool interopDepthAvailable();

// A duplicated file descriptor of the image's memory, owned by the caller; -1 when there is none.
int interopColourDupFd();
// Also marks the overlay as taken by the host, so the GUI is drawn into it from then on.
int interopOverlayDupFd();
int interopDepthDupFd();

std::uint64_t interopColourAllocationSize();
std::uint64_t interopOverlayAllocationSize();
std::uint64_t interopDepthAllocationSize();

// Either pointer may be null.
void interopColourSize(int* width, int* height);
void interopOverlaySize(int* width, int* height);
void interopDepthSize(int* width, int* height);

// Creates, or keeps when the size matches, the exportable single-channel float depth image of a guest renderer.
void ensureInteropDepthGuest(int width, int height);

// 0 RGBA8, 1 BGRA8, 2 RGBA8 sRGB, 3 BGRA8 sRGB, -1 any other or none.
int interopColourFormat();

void importInteropColour(std::uint64_t handle, int width, int height);
void importInteropDepth(std::uint64_t handle, int width, int height);
void importInteropOverlay(std::uint64_t handle, int width, int height);

bool interopSyncAvailable();
int interopSyncSemaphoreDupFd();
// A signalled frame waits for the host.
bool interopSyncPending();
void interopSyncConsumed();

bool interopFenceAvailable();
std::int64_t interopFenceDupHandle();
std::uint64_t interopFenceValue();

} // namespace Quorvel::Renderer3D::WebGPU

// The images and the semaphore the GPU backend shares with a host's own renderer as Vulkan external memory, when it
// renders without a window (as a guest, or headless): the tone-mapped scene (colour), the GUI layer (overlay) and,
// on request, the scene depth as one float per pixel. Their memory is exported as opaque POSIX file descriptors;
// every descriptor handed out is a duplicate the host owns and closes, so nothing the host does with it touches the
// backend's own. A size change replaces the images (new memory, new descriptors); the host sees the new size and
// imports again.
//
// Frames are ordered for the host by the semaphore when the device can export one: a guest frame signals it and
// marks itself pending, and until the host acknowledges it (interopSyncConsumed) later frames wait on the CPU
// instead of signalling again. Without semaphore export every frame waits on the CPU before it ends.
//
// Importing a host's image is not possible on this platform: an import reports failure and changes nothing. The
// getters of an absent image give false, -1, 0 and zero sizes. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"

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

// Creates, or keeps when the size matches, the exportable single-channel float depth image of a guest renderer;
// the frames after it write the scene depth into it (1.0 where nothing was drawn). Nothing for a side below 1, in a
// window or without a device.
void ensureInteropDepthGuest(int width, int height);

// 0 RGBA8, 1 BGRA8, 2 RGBA8 sRGB, 3 BGRA8 sRGB, -1 any other or none.
int interopColourFormat();

// Always false here (no host image can be imported on this platform), with a warning; the shared images and the
// images made from then on are kept as they were.
bool importInteropColour(std::uint64_t handle, int width, int height);
bool importInteropDepth(std::uint64_t handle, int width, int height);
bool importInteropOverlay(std::uint64_t handle, int width, int height);

bool interopSyncAvailable();
int interopSyncSemaphoreDupFd();
// A signalled frame waits for the host.
bool interopSyncPending();
void interopSyncConsumed();

bool interopFenceAvailable();
std::int64_t interopFenceDupHandle();
std::uint64_t interopFenceValue();

// For the frame recording: the colour and overlay images at the scene image's size (nothing in a window or for a
// zero side), so the post pass tone-maps straight into the shared colour memory.
void ensureGuestInteropImages(std::uint32_t width, std::uint32_t height);
// Before the GUI is drawn without a window: opens the frame's GUI pass on the overlay (cleared to transparent) once
// the host took it, else over the scene image (loaded). Nothing with an open pass, a window or no scene image.
void guestOverlayOpen();
// Ends a frame without a window: submits the frame's commands (null: none) and then either queues the semaphore
// signal with them (when the host consumed the last one) or waits on the CPU for the GPU.
void submitGuestFrame(QvGpuCommandBuffer commands);
// The shut-down's part: the three images, the semaphores and the hand-shake state.
void destroyInterop();
// Forgets the allocator's device, once nothing made through it is left.
void shutdownInteropAllocator();

} // namespace Quorvel::Renderer3D::WebGPU

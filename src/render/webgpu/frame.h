// One viewport's frame on the GPU: its scene recorded into the offscreen targets, tone-mapped into the scene image
// shared by all viewports and copied into the viewport's own image, which later viewports leave alone; then, once
// per frame, the pass the 2D layer draws into and the present. The scene surfaces name those images to the GUI by
// identifiers that stay the same while the image behind them is replaced. Rendering thread only.
#pragma once

#include <quorvel/render_types.h>
#include <quorvel/types.h>

#include "libs/gpu/gpu.h"

#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU {

// Records and submits the scene of the viewport whose frame records were prepared last. False when nothing was
// drawn: no device, a lost device, a viewport that is not a live entity, or no scene image could be made. In a
// window the first viewport of an open frame acquires the frame's surface texture; later ones wait for the GPU.
bool renderFrame(QvEntity viewport);
// Ends the frame: closes the swap pass, fills the last-frame copy while the mirror is armed (from the surface
// texture in a window, else from the scene image), submits the frame's commands and retires the images replaced a
// frame ago. In a window it presents, and does nothing unless a surface texture is held; without one it signals the
// host's semaphore or waits on the CPU (interop.h), and a lost device drops the frame unsubmitted.
void presentFrame();
// The next three presents fill the last-frame copy.
void armSwapCapture();

// The scene image of the viewport rendered last; the empty surface when there is none.
QvSceneSurface getSceneSurface();
// The viewport's own copy of a final image; a copy unchanged; the empty surface for anything else.
QvSceneSurface copySceneSurface(const QvSceneSurface& surface);
// The largest side of an image the device makes; 0 without a device.
std::uint32_t maxImageSide();
// The texture a surface names (the scene image or a viewport copy), or null.
const struct Texture2D* textureOfSurface(const QvSceneSurface& surface);

// The pass on the frame's target that the 2D layer draws into: the surface texture in a window; headless and as a
// guest the overlay once the host took it, else the scene image. Opening makes the frame's encoder when none is
// held (not in a window); an open pass is not ended first.
void openSwapPass(QvGpuLoadOp load);
void closeSwapPass();
bool isSwapPassOpen();

} // namespace Quorvel::Renderer3D::WebGPU

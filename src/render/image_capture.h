// Read-backs of rendered images into CPU captures, and their encoding as PNG bytes.
//
// The captures read back through the GPU backend's capture pass (webgpu/capture.h). No capture logs; the encoder
// logs only a failed resize or write. Main thread only.
#pragma once

#include <quorvel/render_types.h>
#include <quorvel/types.h>

#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::ImageCapture {

// Under the WebGPU kind the image the surface names: the scene image or a viewport's copy of it; the invalid capture
// for an empty surface or one whose image is gone.
QvImageCapture captureFromSurface(const QvSceneSurface& surface);
QvImageCapture captureFromWebGPUSurface(const QvSceneSurface& surface);
// The last presented frame (3D image, GUI and extra draw lists, as presented).
QvImageCapture captureSwapMirror();
// The invalid capture for an entity that is not a viewport. For a viewport: pulls its evaluation, and captures
// with presentation mode kSceneTexture for the duration of the call, which restores the previous mode.
QvImageCapture captureViewport(QvEntity viewport, QvSceneSurfaceType type, int width, int height);

// PNG file bytes of a valid capture with 1 to 4 channels (grey, grey and alpha, RGB, RGBA; BGRA pixels turned to
// RGBA). When 1 <= maxWidth < width the image is first scaled down linearly to maxWidth x max(1, round(height x
// maxWidth / width)); it is never enlarged. No bytes for an invalid capture or on failure.
std::vector<std::uint8_t> encodeToPng(const QvImageCapture& capture, int maxWidth);

} // namespace Quorvel::Renderer3D::ImageCapture

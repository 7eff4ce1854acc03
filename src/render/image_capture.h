// Read-backs of rendered images into CPU captures, and their encoding as PNG bytes.
//
// The captures read back through the GPU backend's capture pass (webgpu/capture.h). No capture logs; the encoder
// logs only a failed resize or write. Main thread only.
#pragma once

#include <quorvel/render_types.h>
#include <quorvel/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvel::Renderer3D::ImageCapture {

// Under the WebGPU kind the image the surface names: the scene image or a viewport's copy of it (the invalid capture
// when that image is gone). An empty surface reads the offscreen scene texture with presentation mode
// kSceneTexture, else the last presented frame.
QvImageCapture captureFromSurface(const QvSceneSurface& surface);
QvImageCapture captureFromWebGPUSurface(const QvSceneSurface& surface);
// The last presented frame (3D image, GUI and extra draw lists, as presented).
QvImageCapture captureSwapMirror();
// The invalid capture for an entity that is not a viewport or a size with a side of 0 or less; a side above the
// device's largest image is refused with a message. Otherwise pulls the viewport's evaluation, renders its draw
// lists at width x height from position (0, 0) and reads the scene image back; the viewport's position, size and
// projection and the presentation mode are as before when the call returns.
QvImageCapture captureViewport(QvEntity viewport, QvSceneSurfaceType type, int width, int height);

// PNG file bytes of a valid capture with 1 to 4 channels (grey, grey and alpha, RGB, RGBA; BGRA pixels turned to
// RGBA). When 1 <= maxWidth < width the image is first scaled down linearly to maxWidth x max(1, round(height x
// maxWidth / width)); it is never enlarged. No bytes for an invalid capture or on failure.
std::vector<std::uint8_t> encodeToPng(const QvImageCapture& capture, int maxWidth);

// The scene document's thumbnail: Base64 PNG text of the first viewport of the window rendered last that holds a
// cached final image, or "" ("Quorvel: No viewport to capture from" written when the window has no viewport).
std::string documentThumbnail();

} // namespace Quorvel::Renderer3D::ImageCapture

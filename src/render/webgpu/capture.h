// Read-backs of GPU images into CPU memory: the offscreen scene texture, and the mirror of the last presented
// frame. Each gives width x height pixels of 4 bytes, rows top first, with the backend's BGRA flag.
//
// Stand-in until the GPU backend arrives: there is no capture pass, so every read-back fails with the invalid
// capture. Main thread only.
#pragma once

#include <quorvel/render_types.h>

namespace Quorvel::Renderer3D::WebGPU {

QvImageCapture captureSceneTexture();
QvImageCapture captureLastFrame();

} // namespace Quorvel::Renderer3D::WebGPU

// The GPU backend's start and stop: the device (headless with an instance of its own, or on a host's instance as a
// guest or in the host's window), the offscreen HDR and depth targets and their rebuild per viewport size, the built-in
// depth-resolve pipeline, the dummy image and the passes, made in a fixed order and destroyed in a fixed order.
// Messages go to the "Renderer" channel; adapter, limit and start-up lines go to the debug stream. Rendering thread
// only.
#pragma once

#include <quorvel/gpu_instance.h>

namespace Quorvel::Renderer3D::WebGPU {

// hostHandle: a QvGpuHostHandle, or null for headless. 0 on success, 1 on failure (logged); objects made before a
// failure stay until destroy. A handle with a surface renders into that window. Called
// again without destroy, it replaces the device and every pass, releasing the old device's objects through the old
// device.
int init(void* hostHandle);
// Safe after a failed init and more than once.
void destroy();
// The next frame uploads the shared scene vertex and index arrays again.
void setSceneGeometryDirty();
// Before each viewport's scene recording: rebuilds the targets (and the post bind group) when the viewport's size
// in pixels, each side at least 1, differs from the targets'.
void ensureViewportTextures();
// A headless start's own instance loads the Khronos validation layer and hands its messages to the callback (null:
// no validation, the default). For developers and tests.
void setHeadlessValidation(QvGpuDebugMessageCallback callback, void* userdata);

} // namespace Quorvel::Renderer3D::WebGPU

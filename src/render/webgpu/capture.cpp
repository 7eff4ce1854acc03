#include "render/webgpu/capture.h"

namespace Quorvel::Renderer3D::WebGPU {

QvImageCapture captureSceneTexture() {
    return {};
}

QvImageCapture captureLastFrame() {
    return {};
}

} // namespace Quorvel::Renderer3D::WebGPU

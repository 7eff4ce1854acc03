#include "render/webgpu/capture.h"

#include "foundation/stand_ins.h"

namespace Quorvel::Renderer3D::WebGPU {

QvImageCapture captureSceneTexture() {
    StandIns::reached("GPU backend", "Quorvel::Renderer3D::WebGPU::captureSceneTexture");
    return {};
}

QvImageCapture captureLastFrame() {
    StandIns::reached("GPU backend", "Quorvel::Renderer3D::WebGPU::captureLastFrame");
    return {};
}

} // namespace Quorvel::Renderer3D::WebGPU

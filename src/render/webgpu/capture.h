// Read-backs of GPU images into CPU memory: the offscreen scene texture, a viewport's copy of it, and the mirror of
// the last presented frame. Each gives width x height pixels of 4 bytes, rows top first and tightly packed, with the
// BGRA flag of the backend's presentation format. The GPU copies rows at a 256-byte pitch into one staging buffer
// that only grows, so same-size captures allocate nothing after the first. A read-back waits for the GPU, but only
// so long: a lost device or a copy that never completes fails it rather than stalling the caller. Main thread only.
#pragma once

#include "libs/gpu/gpu.h"

#include <quorvel/render_types.h>

#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

class CapturePass {
public:
    CapturePass() = default;
    ~CapturePass();
    CapturePass(const CapturePass&) = delete;
    CapturePass& operator=(const CapturePass&) = delete;

    // Fails (outputs as they were) without a texture; width and height are written once a texture is given, the
    // bytes only on success.
    bool readbackTexture(QvGpuTexture texture, std::uint32_t width, std::uint32_t height, int& outWidth, int& outHeight,
                         bool& bgra, std::vector<std::uint8_t>& bytes);

    std::uint64_t stagingSize() const { return _stagingSize; }

private:
    QvGpuBuffer _staging = nullptr;
    std::uint64_t _stagingSize = 0;
};

// The invalid capture without a capture pass, device or queue, once the device is lost, or when the read-back fails.
QvImageCapture captureSceneTexture();
// Arms the mirror for the next three presents, then reads the mirror back; fails while none was filled.
QvImageCapture captureLastFrame();
// The image a scene surface names: the scene image or a viewport's copy.
QvImageCapture captureSurface(const QvSceneSurface& surface);

} // namespace Quorvel::Renderer3D::WebGPU

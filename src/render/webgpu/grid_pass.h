// The ground grid of a viewport: one alpha-blended square on the floor plane of the active solver, centred under
// the point the camera looks at, its lines (or checkerboard) computed per pixel so they keep a constant pixel width
// and fade out radially and towards grazing angles. Drawn inside the HDR scene pass after the scene, never when the
// renderer is a guest in a host's frame. Rendering thread only.
#pragma once

#include "records/frame_records.h"
#include "render/webgpu/webgpu_helpers.h"

#include <array>

namespace Quorvel::Renderer3D {

// Where the grid lies this frame, in the plane's own coordinates (u along the first axis of the up-axis record, v
// along the third).
struct FloorGrid {
    bool present = false;
    std::array<float, 3> axisU{0.0f, 0.0f, 0.0f};
    std::array<float, 3> axisV{0.0f, 0.0f, 0.0f};
    std::array<float, 3> planeNormal{0.0f, 0.0f, 0.0f};
    float planeHeight = 0.0f;
    // (u, up - height, v) of the camera.
    std::array<float, 3> camera{0.0f, 0.0f, 0.0f};
    std::array<float, 2> focus{0.0f, 0.0f};
    float fadeRadius = 0.0f;
    float largeSquare = 1.0f;
    float smallSquare = 1.0f;
    bool checker = false;
};

// Not present without a live viewport or without an enabled solver whose floor is on.
FloorGrid getFloorGrid(const Backend::ViewportData& viewport, const Backend::FrameContext& frame);

} // namespace Quorvel::Renderer3D

namespace Quorvel::Renderer3D::WebGPU {

class GridPass {
public:
    // Inert (draw does nothing) when its shader is missing.
    GridPass();
    ~GridPass();
    GridPass(const GridPass&) = delete;
    GridPass& operator=(const GridPass&) = delete;

    void draw(QvGpuRenderPass pass);

    Pass pass;
    QvGpuShaderModule vertexModule = nullptr;
};

} // namespace Quorvel::Renderer3D::WebGPU

// What the render driver keeps between viewport frames: the frame records of the viewport prepared last, the
// per-viewport memory of the dirty test, and the settings read per frame. One record in the registry context, made
// on first use so that the getters answer before start-up as after.
#pragma once

#include "records/frame_records.h"
#include "render/frustum.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

struct QvRenderFrameState {
    Quorvel::Renderer3D::Backend::ViewportData viewportData;
    Quorvel::Renderer3D::Backend::FrameContext frameContext;
    Quorvel::Renderer3D::Backend::LightingData lightingData;
    Quorvel::Renderer3D::Backend::RenderData renderData;
    Quorvel::Renderer3D::Frustum cameraFrustum;
    std::unordered_map<std::uint32_t, Quorvel::Renderer3D::Backend::PreviousFrameData> previousFrames;
    // Frame dirty flags per viewport.
    std::unordered_map<std::uint32_t, bool> gFrameDirtyStates;
    std::uint64_t sceneRenderCount{0};
    std::int32_t renderTargetWidth{1};
    std::int32_t renderTargetHeight{1};
    std::int32_t tileCountX{1};
    std::int32_t tileCountY{1};
    QvShadowMode shadowMode{kShadowsOff};
    QvMultisampleMode multisampleMode{kMultisample4x};
    bool multisampleCountIsDirty{false};
    std::int32_t noiseSeed{0};
    bool frustumCulling{false};
    float sceneScale{0.0f};
    // Device capabilities: set once the backend started under the WebGPU kind.
    bool bufferStorage{false};
    bool computeShaders{false};
    bool drawIndexedBaseVertex{false};
    // Per thickness 1..20: how many shifted copies draw its outline; and the offsets packed as a 128 x 128 RG8Sint
    // image, row = copy, column = thickness - 1.
    std::vector<std::uint64_t> outlineOffsetCounts;
    std::vector<std::int8_t> packedOutlineOffsetData;
    Quorvel::Renderer3D::Backend::SSAOSettings ssao;
};

namespace Quorvel::Renderer3D::Backend {
QvRenderFrameState& frameState();
}

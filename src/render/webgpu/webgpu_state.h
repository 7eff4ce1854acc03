// The GPU backend's one process-wide record: the device objects, the offscreen targets of the 3D scene, the
// shared scene geometry and the resources the passes bind, plus the pass objects made by init. A static record,
// since the device's life is bounded by the backend's own init and destroy rather than by the registry; its
// destructor at process exit frees only storage. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"
#include "render/webgpu/vk_allocator.h"
#include "render/webgpu/webgpu_helpers.h"

#include <quorvel/gpu_instance.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

using HostHandle = QvGpuHostHandle;

class ScenePass;
class SkyPass;
class GridPass;
class ShadowPass;
class SsaoPass;
class PostPass;
class SwapCompositePass;
class InstancedMeshProgram;
class CapturePass;
class IblPass;
class WirePass;
class GhostPass;
class ImmediatePass;
class ImmediateLinesPass;
class LimitsPass;
class OutlinePass;
class ImguiEffectsPass;

struct State {
    // An image shared with a host and the layer's texture over it, which the allocator's image outlives.
    struct InteropImage {
        Interop::VkInteropImage image;
        QvGpuTexture texture = nullptr;
        QvGpuTextureView view = nullptr;
    };

    struct ViewportSceneCopy {
        Texture2D texture;
        std::uint64_t key = 0;
    };

    QvGpuInstance instance = nullptr;
    // The host window's surface; null headless and as a guest.
    QvGpuSurface surface = nullptr;
    bool ownsInstance = false;
    QvGpuAdapter adapter = nullptr;
    QvGpuDevice device = nullptr;
    QvGpuQueue queue = nullptr;
    bool deviceLost = false;
    QvGpuTextureFormat surfaceFormat = QvGpuTextureFormat_Undefined;
    bool frameOpen = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool surfaceConfigured = false;
    // The present mode the surface was configured with last.
    QvGpuPresentMode presentMode = QvGpuPresentMode_Undefined;

    // The shared scene vertex and index buffers (sizes in bytes are the buffers' own).
    QvGpuBuffer sceneVertexBuffer = nullptr;
    QvGpuBuffer sceneIndexBuffer = nullptr;
    bool sceneBindGroupDirty = true;
    bool gbufferBindGroupDirty = true;
    bool sceneGeometryDirty = true;

    // Ray-traced shadow data: scene hierarchy, mesh hierarchies, primitive instances, triangles, each with its
    // capacity in records.
    QvGpuBuffer shadowSceneNodes = nullptr;
    QvGpuBuffer shadowMeshNodes = nullptr;
    QvGpuBuffer shadowInstances = nullptr;
    QvGpuBuffer shadowTriangles = nullptr;
    std::uint64_t shadowSceneNodeCapacity = 0;
    std::uint64_t shadowMeshNodeCapacity = 0;
    std::uint64_t shadowInstanceCapacity = 0;
    std::uint64_t shadowTriangleCapacity = 0;
    std::int64_t uploadedMeshBvhVersion = -1;
    std::uint64_t maxStorageBufferBindingSize = 134217728;
    std::uint64_t maxBufferSize = 268435456;
    bool shadowDataOverLimit = false;
    bool shadowDataEmpty = true;
    // The soft-shadow kernels' bind group over the four buffers, dropped whenever one is made anew.
    QvGpuBindGroup shadowBindGroup = nullptr;
    bool shadowBindGroupDirty = true;

    Texture2D depth;
    QvGpuTextureFormat depthFormat = QvGpuTextureFormat_Depth24PlusStencil8;
    Texture2D hdrColor;
    QvGpuTextureFormat hdrFormat = QvGpuTextureFormat_RGBA16Float;
    QvGpuSampler hdrSampler = nullptr;
    Texture2D hdrColorMsaa;
    Texture2D depthMsaa;
    std::uint32_t sampleCount = 4;
    bool vsync = true;
    bool resizing = false;
    std::int64_t resizeStart = 0;

    // The G-buffer of world normals and world positions with its depth, made for the viewport size.
    Texture2D gbufferNormal;
    Texture2D gbufferWorldPos;
    Texture2D gbufferDepth;
    std::uint32_t shadowImageWidth = 0;
    std::uint32_t shadowImageHeight = 0;

    // The soft-shadow visibility image (R32Float, viewport size) with its sampler, the means of its 32 x 32 tiles,
    // the 64 x 64 blue noise of the shadow rays, and the ambient-occlusion image (R16Float).
    Texture2D shadowVisibility;
    QvGpuSampler shadowSampler = nullptr;
    Texture2D shadowTileMean;
    Texture2D shadowBlueNoise;
    Texture2D ssao;

    Texture2D dummy;
    std::vector<Texture2D> uploadedImages;
    // The frame being drawn for presentation: in a window the surface texture and its view; headless and as a
    // guest only the encoder and the pass on the scene image.
    QvGpuTexture swapTexture = nullptr;
    QvGpuTextureView swapView = nullptr;
    QvGpuCommandEncoder swapEncoder = nullptr;
    QvGpuRenderPass swapPass = nullptr;
    Texture2D captureTexture;
    std::int32_t swapCaptureFrames = 0;
    Texture2D sceneImage;
    std::uint64_t sceneImageKey = 0;
    std::unordered_map<int, ViewportSceneCopy> sceneCopies;

    std::vector<QvGpuTexture> pendingTextures;
    std::vector<QvGpuTextureView> pendingViews;
    std::vector<QvGpuTexture> retiringTextures;
    std::vector<QvGpuTextureView> retiringViews;

    std::uint32_t targetWidth = 0;
    std::uint32_t targetHeight = 0;

    // Image-based lighting and the matcap array.
    Cubemap environment{nullptr, nullptr, 512, 10};
    Cubemap irradiance{nullptr, nullptr, 32, 1};
    Cubemap prefilter{nullptr, nullptr, 256, 5};
    Texture2D brdfLut{nullptr, nullptr, 512, 512};
    QvGpuSampler environmentSampler = nullptr;
    bool iblBuilt = false;
    Texture2D matcapAtlas;
    std::uint32_t matcapLayers = 0;

    // Host interop: the images, the semaphore a guest frame signals and the host's hand-shake.
    InteropImage interopColour;
    InteropImage interopOverlay;
    InteropImage interopDepth;
    Interop::VkInteropSemaphore syncSemaphore;
    Interop::VkInteropSemaphore timelineSemaphore;
    std::uint64_t timelineValue = 0;
    bool syncPending = false;
    // The scene image's handles are the interop colour image's, not its own.
    bool sceneImageIsInteropColour = false;
    bool overlayTaken = false;

    QvGpuTextureView depthSampleView = nullptr;
    QvGpuShaderModule depthResolveVertex = nullptr;
    QvGpuShaderModule depthResolveShader = nullptr;
    QvGpuBindGroupLayout depthResolveBgl = nullptr;
    QvGpuPipelineLayout depthResolveLayout = nullptr;
    QvGpuRenderPipeline depthResolvePipeline = nullptr;
    QvGpuBindGroup depthResolveBindGroup = nullptr;
};

State& state();

// The pass objects init makes; null before init, after destroy and for a pass that init did not reach.
struct Passes {
    std::unique_ptr<IblPass> ibl;
    std::unique_ptr<ScenePass> scene;
    std::unique_ptr<SkyPass> sky;
    std::unique_ptr<GridPass> grid;
    std::unique_ptr<ShadowPass> shadow;
    std::unique_ptr<SsaoPass> ssao;
    std::unique_ptr<InstancedMeshProgram> instancedMeshProgram;
    std::unique_ptr<WirePass> wire;
    std::unique_ptr<GhostPass> ghost;
    std::unique_ptr<ImmediatePass> immediate;
    std::unique_ptr<ImmediateLinesPass> immediateLines;
    std::unique_ptr<LimitsPass> limits;
    std::unique_ptr<OutlinePass> outline;
    std::unique_ptr<PostPass> post;
    std::unique_ptr<SwapCompositePass> swapComposite;
    std::unique_ptr<CapturePass> capture;
    std::unique_ptr<ImguiEffectsPass> imguiEffects;

    Passes();
    ~Passes();
};

Passes& passes();

} // namespace Quorvel::Renderer3D::WebGPU

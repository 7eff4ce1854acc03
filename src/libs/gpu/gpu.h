// Our GPU layer: a WebGPU-shaped interface over Vulkan 1.3, used by every pass of the GPU backend and, through
// QvGpuCreateInstance, by a host that shares its instance with the renderer.
//
// Contract:
// - Handles are opaque and reference counted: every create or get gives one reference, every *Release drops one; an
//   object lives on while a recorded or submitted command buffer still uses it, so releasing mid-frame is safe.
// - Invalid use never crashes: the call gives a null handle (or does nothing) and reports a validation error to the
//   innermost matching error scope, else to the device's uncaptured-error callback. A null device is ignored.
// - After the device is lost or destroyed every call on it or its objects is a no-op; creates give null silently.
// - Callbacks (adapter and device requests, device loss, uncaptured errors, error-scope pops, buffer maps) run only
//   inside QvGpuInstanceProcessEvents and QvGpuDevicePoll, on the calling thread. One rendering thread only.
// - Clip space is y up with depth 0..1; the layer flips y inside with a negative viewport height, so a
//   counter-clockwise triangle in clip space is front-facing as the caller expects.
// - Layout transitions and barriers are the layer's business: callers never see image layouts.
#pragma once

#include <quorvel/gpu_instance.h>

#include <vulkan/vulkan.h>

#include <cstddef>
#include <cstdint>

extern "C" {

typedef struct QvGpuAdapterImpl* QvGpuAdapter;
typedef struct QvGpuDeviceImpl* QvGpuDevice;
typedef struct QvGpuQueueImpl* QvGpuQueue;
typedef struct QvGpuBufferImpl* QvGpuBuffer;
typedef struct QvGpuTextureImpl* QvGpuTexture;
typedef struct QvGpuTextureViewImpl* QvGpuTextureView;
typedef struct QvGpuSamplerImpl* QvGpuSampler;
typedef struct QvGpuShaderModuleImpl* QvGpuShaderModule;
typedef struct QvGpuBindGroupLayoutImpl* QvGpuBindGroupLayout;
typedef struct QvGpuPipelineLayoutImpl* QvGpuPipelineLayout;
typedef struct QvGpuBindGroupImpl* QvGpuBindGroup;
typedef struct QvGpuRenderPipelineImpl* QvGpuRenderPipeline;
typedef struct QvGpuComputePipelineImpl* QvGpuComputePipeline;
typedef struct QvGpuCommandEncoderImpl* QvGpuCommandEncoder;
typedef struct QvGpuCommandBufferImpl* QvGpuCommandBuffer;
typedef struct QvGpuRenderPassImpl* QvGpuRenderPass;
typedef struct QvGpuComputePassImpl* QvGpuComputePass;

// ---- enumerations -------------------------------------------------------------------------------------------------

// Each enumeration ends in a _Force32 value so that any 32-bit value a caller passes is a value of the type, which the
// layer then rejects as unknown.

// The numbers the backend quotes are kept (RGBA8Unorm 22, BGRA8Unorm 27, RGBA16Float 40, Depth24PlusStencil8 47).
typedef enum QvGpuTextureFormat {
    QvGpuTextureFormat_Undefined = 0,
    QvGpuTextureFormat_R8Unorm = 1,
    QvGpuTextureFormat_RG8Sint = 2,
    QvGpuTextureFormat_R16Float = 3,
    QvGpuTextureFormat_RG16Float = 4,
    QvGpuTextureFormat_R32Float = 5,
    QvGpuTextureFormat_RGBA32Float = 6,
    QvGpuTextureFormat_Depth32Float = 7,
    QvGpuTextureFormat_Depth24Plus = 8,
    QvGpuTextureFormat_RGBA8Unorm = 22,
    QvGpuTextureFormat_RGBA8UnormSrgb = 23,
    QvGpuTextureFormat_BGRA8Unorm = 27,
    QvGpuTextureFormat_BGRA8UnormSrgb = 28,
    QvGpuTextureFormat_RGBA16Float = 40,
    QvGpuTextureFormat_Depth24PlusStencil8 = 47,
    QvGpuTextureFormat_Force32 = 0x7FFFFFFF,
} QvGpuTextureFormat;

typedef enum QvGpuBackendType { QvGpuBackendType_Vulkan = 6, QvGpuBackendType_Force32 = 0x7FFFFFFF } QvGpuBackendType;
typedef enum QvGpuPowerPreference {
    QvGpuPowerPreference_Undefined = 0,
    QvGpuPowerPreference_LowPower = 1,
    QvGpuPowerPreference_HighPerformance = 2,
    QvGpuPowerPreference_Force32 = 0x7FFFFFFF,
} QvGpuPowerPreference;

typedef enum QvGpuRequestStatus {
    QvGpuRequestStatus_Success = 0,
    QvGpuRequestStatus_Error = 1,
    QvGpuRequestStatus_Unavailable = 2,
    QvGpuRequestStatus_Force32 = 0x7FFFFFFF,
} QvGpuRequestStatus;

typedef enum QvGpuErrorType {
    QvGpuErrorType_NoError = 0,
    QvGpuErrorType_Validation = 1,
    QvGpuErrorType_OutOfMemory = 2,
    QvGpuErrorType_Internal = 3,
    QvGpuErrorType_Force32 = 0x7FFFFFFF,
} QvGpuErrorType;

typedef enum QvGpuErrorFilter {
    QvGpuErrorFilter_Validation = 1,
    QvGpuErrorFilter_OutOfMemory = 2,
    QvGpuErrorFilter_Internal = 3,
    QvGpuErrorFilter_Force32 = 0x7FFFFFFF,
} QvGpuErrorFilter;

// Success with no error, EmptyStack when no scope was pushed, DeviceLost when the device went away first.
typedef enum QvGpuPopErrorScopeStatus {
    QvGpuPopErrorScopeStatus_Success = 0,
    QvGpuPopErrorScopeStatus_EmptyStack = 1,
    QvGpuPopErrorScopeStatus_DeviceLost = 2,
    QvGpuPopErrorScopeStatus_Force32 = 0x7FFFFFFF,
} QvGpuPopErrorScopeStatus;

typedef enum QvGpuDeviceLostReason {
    QvGpuDeviceLostReason_Unknown = 1,
    QvGpuDeviceLostReason_Destroyed = 2,
    QvGpuDeviceLostReason_Force32 = 0x7FFFFFFF,
} QvGpuDeviceLostReason;

typedef enum QvGpuMapStatus {
    QvGpuMapStatus_Success = 0,
    QvGpuMapStatus_Error = 1,
    QvGpuMapStatus_Aborted = 2,
    QvGpuMapStatus_DeviceLost = 3,
    QvGpuMapStatus_Force32 = 0x7FFFFFFF,
} QvGpuMapStatus;

typedef enum QvGpuBufferUsage {
    QvGpuBufferUsage_MapRead = 0x1,
    QvGpuBufferUsage_CopySrc = 0x4,
    QvGpuBufferUsage_CopyDst = 0x8,
    QvGpuBufferUsage_Index = 0x10,
    QvGpuBufferUsage_Vertex = 0x20,
    QvGpuBufferUsage_Uniform = 0x40,
    QvGpuBufferUsage_Storage = 0x80,
    QvGpuBufferUsage_Force32 = 0x7FFFFFFF,
} QvGpuBufferUsage;

typedef enum QvGpuTextureUsage {
    QvGpuTextureUsage_CopySrc = 0x1,
    QvGpuTextureUsage_CopyDst = 0x2,
    QvGpuTextureUsage_TextureBinding = 0x4,
    QvGpuTextureUsage_StorageBinding = 0x8,
    QvGpuTextureUsage_RenderAttachment = 0x10,
    QvGpuTextureUsage_Force32 = 0x7FFFFFFF,
} QvGpuTextureUsage;

typedef enum QvGpuViewDimension {
    QvGpuViewDimension_Undefined = 0,
    QvGpuViewDimension_2D = 1,
    QvGpuViewDimension_2DArray = 2,
    QvGpuViewDimension_Cube = 3,
    QvGpuViewDimension_Force32 = 0x7FFFFFFF,
} QvGpuViewDimension;

typedef enum QvGpuAspect {
    QvGpuAspect_All = 0,
    QvGpuAspect_DepthOnly = 1,
    QvGpuAspect_StencilOnly = 2,
    QvGpuAspect_Force32 = 0x7FFFFFFF,
} QvGpuAspect;

typedef enum QvGpuFilter {
    QvGpuFilter_Nearest = 0,
    QvGpuFilter_Linear = 1,
    QvGpuFilter_Force32 = 0x7FFFFFFF
} QvGpuFilter;
typedef enum QvGpuAddressMode {
    QvGpuAddressMode_ClampToEdge = 0,
    QvGpuAddressMode_Repeat = 1,
    QvGpuAddressMode_MirrorRepeat = 2,
    QvGpuAddressMode_Force32 = 0x7FFFFFFF,
} QvGpuAddressMode;

typedef enum QvGpuShaderStage {
    QvGpuShaderStage_Vertex = 0x1,
    QvGpuShaderStage_Fragment = 0x2,
    QvGpuShaderStage_Compute = 0x4,
    QvGpuShaderStage_Force32 = 0x7FFFFFFF,
} QvGpuShaderStage;

typedef enum QvGpuBindingType {
    QvGpuBindingType_UniformBuffer = 1,
    QvGpuBindingType_StorageBuffer = 2,
    QvGpuBindingType_ReadOnlyStorageBuffer = 3,
    QvGpuBindingType_FilteringSampler = 4,
    QvGpuBindingType_NonFilteringSampler = 5,
    QvGpuBindingType_Texture = 6,
    QvGpuBindingType_StorageTexture = 7,
    QvGpuBindingType_Force32 = 0x7FFFFFFF,
} QvGpuBindingType;

typedef enum QvGpuSampleType {
    QvGpuSampleType_Float = 1,
    QvGpuSampleType_UnfilterableFloat = 2,
    QvGpuSampleType_Depth = 3,
    QvGpuSampleType_Sint = 4,
    QvGpuSampleType_Uint = 5,
    QvGpuSampleType_Force32 = 0x7FFFFFFF,
} QvGpuSampleType;

typedef enum QvGpuVertexFormat {
    QvGpuVertexFormat_Float32 = 1,
    QvGpuVertexFormat_Float32x2 = 2,
    QvGpuVertexFormat_Float32x3 = 3,
    QvGpuVertexFormat_Float32x4 = 4,
    QvGpuVertexFormat_Unorm8x4 = 5,
    QvGpuVertexFormat_Uint32 = 6,
    QvGpuVertexFormat_Force32 = 0x7FFFFFFF,
} QvGpuVertexFormat;

typedef enum QvGpuStepMode {
    QvGpuStepMode_Vertex = 0,
    QvGpuStepMode_Instance = 1,
    QvGpuStepMode_Force32 = 0x7FFFFFFF
} QvGpuStepMode;
typedef enum QvGpuTopology {
    QvGpuTopology_TriangleList = 0,
    QvGpuTopology_LineList = 1,
    QvGpuTopology_Force32 = 0x7FFFFFFF
} QvGpuTopology;
typedef enum QvGpuCullMode {
    QvGpuCullMode_None = 0,
    QvGpuCullMode_Front = 1,
    QvGpuCullMode_Back = 2,
    QvGpuCullMode_Force32 = 0x7FFFFFFF
} QvGpuCullMode;
typedef enum QvGpuFrontFace {
    QvGpuFrontFace_CCW = 0,
    QvGpuFrontFace_CW = 1,
    QvGpuFrontFace_Force32 = 0x7FFFFFFF
} QvGpuFrontFace;

typedef enum QvGpuCompare {
    QvGpuCompare_Always = 0,
    QvGpuCompare_Never = 1,
    QvGpuCompare_Less = 2,
    QvGpuCompare_LessEqual = 3,
    QvGpuCompare_Equal = 4,
    QvGpuCompare_NotEqual = 5,
    QvGpuCompare_Greater = 6,
    QvGpuCompare_GreaterEqual = 7,
    QvGpuCompare_Force32 = 0x7FFFFFFF,
} QvGpuCompare;

typedef enum QvGpuStencilOp {
    QvGpuStencilOp_Keep = 0,
    QvGpuStencilOp_Zero = 1,
    QvGpuStencilOp_Replace = 2,
    QvGpuStencilOp_Invert = 3,
    QvGpuStencilOp_IncrementClamp = 4,
    QvGpuStencilOp_DecrementClamp = 5,
    QvGpuStencilOp_Force32 = 0x7FFFFFFF,
} QvGpuStencilOp;

typedef enum QvGpuBlendFactor {
    QvGpuBlendFactor_Zero = 0,
    QvGpuBlendFactor_One = 1,
    QvGpuBlendFactor_Src = 2,
    QvGpuBlendFactor_OneMinusSrc = 3,
    QvGpuBlendFactor_SrcAlpha = 4,
    QvGpuBlendFactor_OneMinusSrcAlpha = 5,
    QvGpuBlendFactor_Dst = 6,
    QvGpuBlendFactor_OneMinusDst = 7,
    QvGpuBlendFactor_DstAlpha = 8,
    QvGpuBlendFactor_OneMinusDstAlpha = 9,
    QvGpuBlendFactor_Constant = 10,
    QvGpuBlendFactor_OneMinusConstant = 11,
    QvGpuBlendFactor_Force32 = 0x7FFFFFFF,
} QvGpuBlendFactor;

typedef enum QvGpuBlendOp {
    QvGpuBlendOp_Add = 0,
    QvGpuBlendOp_Subtract = 1,
    QvGpuBlendOp_ReverseSubtract = 2,
    QvGpuBlendOp_Min = 3,
    QvGpuBlendOp_Max = 4,
    QvGpuBlendOp_Force32 = 0x7FFFFFFF,
} QvGpuBlendOp;

typedef enum QvGpuColorWrite {
    QvGpuColorWrite_None = 0,
    QvGpuColorWrite_Red = 0x1,
    QvGpuColorWrite_Green = 0x2,
    QvGpuColorWrite_Blue = 0x4,
    QvGpuColorWrite_Alpha = 0x8,
    QvGpuColorWrite_All = 0xF,
    QvGpuColorWrite_Force32 = 0x7FFFFFFF,
} QvGpuColorWrite;

typedef enum QvGpuLoadOp { QvGpuLoadOp_Clear = 0, QvGpuLoadOp_Load = 1, QvGpuLoadOp_Force32 = 0x7FFFFFFF } QvGpuLoadOp;
typedef enum QvGpuStoreOp {
    QvGpuStoreOp_Store = 0,
    QvGpuStoreOp_Discard = 1,
    QvGpuStoreOp_Force32 = 0x7FFFFFFF
} QvGpuStoreOp;
typedef enum QvGpuIndexFormat {
    QvGpuIndexFormat_Uint32 = 0,
    QvGpuIndexFormat_Uint16 = 1,
    QvGpuIndexFormat_Force32 = 0x7FFFFFFF
} QvGpuIndexFormat;

typedef enum QvGpuPresentMode {
    QvGpuPresentMode_Undefined = 0,
    QvGpuPresentMode_Fifo = 1,
    QvGpuPresentMode_Immediate = 2,
    QvGpuPresentMode_Mailbox = 3,
    QvGpuPresentMode_Force32 = 0x7FFFFFFF,
} QvGpuPresentMode;

typedef enum QvGpuSurfaceTextureStatus {
    QvGpuSurfaceTextureStatus_SuccessOptimal = 1,
    QvGpuSurfaceTextureStatus_SuccessSuboptimal = 2,
    QvGpuSurfaceTextureStatus_Timeout = 3,
    QvGpuSurfaceTextureStatus_Outdated = 4,
    QvGpuSurfaceTextureStatus_Lost = 5,
    QvGpuSurfaceTextureStatus_Error = 6,
    QvGpuSurfaceTextureStatus_Force32 = 0x7FFFFFFF,
} QvGpuSurfaceTextureStatus;

// ---- callbacks ----------------------------------------------------------------------------------------------------

typedef void (*QvGpuRequestAdapterCallback)(QvGpuRequestStatus status, QvGpuAdapter adapter, const char* message,
                                            void* userdata);
typedef void (*QvGpuRequestDeviceCallback)(QvGpuRequestStatus status, QvGpuDevice device, const char* message,
                                           void* userdata);
typedef void (*QvGpuDeviceLostCallback)(QvGpuDevice device, QvGpuDeviceLostReason reason, const char* message,
                                        void* userdata);
typedef void (*QvGpuErrorCallback)(QvGpuDevice device, QvGpuErrorType type, const char* message, void* userdata);
typedef void (*QvGpuPopErrorScopeCallback)(QvGpuPopErrorScopeStatus status, QvGpuErrorType type, const char* message,
                                           void* userdata);
typedef void (*QvGpuMapCallback)(QvGpuMapStatus status, const char* message, void* userdata);
// Called once the layer no longer uses a foreign image it wrapped.
typedef void (*QvGpuImageReleaseCallback)(void* userdata);

// ---- descriptors --------------------------------------------------------------------------------------------------

typedef struct QvGpuAdapterOptions {
    QvGpuPowerPreference powerPreference;
    QvGpuBackendType backendType;   // 0 or Vulkan
    int forceFallbackAdapter;       // a CPU adapter only
    QvGpuSurface compatibleSurface; // null, or an adapter that can present to it
} QvGpuAdapterOptions;

typedef struct QvGpuAdapterInfo {
    char description[256];
    char vendor[64];
    QvGpuBackendType backendType;
    uint32_t vendorID;
    uint32_t deviceID;
} QvGpuAdapterInfo;

typedef struct QvGpuLimits {
    uint32_t maxTextureDimension2D;
    uint32_t maxTextureArrayLayers;
    uint32_t maxBindGroups;
    uint32_t maxDynamicUniformBuffersPerPipelineLayout;
    uint32_t minUniformBufferOffsetAlignment;
    uint32_t minStorageBufferOffsetAlignment;
    uint32_t maxColorAttachments;
    uint32_t maxComputeWorkgroupsPerDimension;
    uint64_t maxUniformBufferBindingSize;
    uint64_t maxStorageBufferBindingSize;
    uint64_t maxBufferSize;
} QvGpuLimits;

typedef struct QvGpuDeviceDescriptor {
    const char* label;
    const QvGpuLimits* requiredLimits; // null: the defaults
    const char* queueLabel;
    QvGpuDeviceLostCallback deviceLost;
    void* deviceLostUserdata;
    QvGpuErrorCallback uncapturedError;
    void* uncapturedErrorUserdata;
} QvGpuDeviceDescriptor;

typedef struct QvGpuBufferDescriptor {
    const char* label;
    uint32_t usage; // QvGpuBufferUsage bits
    uint64_t size;
} QvGpuBufferDescriptor;

typedef struct QvGpuTextureDescriptor {
    const char* label;
    uint32_t usage; // QvGpuTextureUsage bits
    uint32_t width, height;
    uint32_t layers;      // 0 means 1; 6 for a cube
    uint32_t mipLevels;   // 0 means 1
    uint32_t sampleCount; // 0 means 1; 1 or 4
    QvGpuTextureFormat format;
} QvGpuTextureDescriptor;

typedef struct QvGpuTextureViewDescriptor {
    const char* label;
    QvGpuTextureFormat format;      // Undefined: the texture's; Depth24Plus is a depth-only view of Depth24PlusStencil8
    QvGpuViewDimension dimension;   // Undefined: 2D for one layer, 2DArray otherwise
    uint32_t baseMip, mipCount;     // mipCount 0: the rest
    uint32_t baseLayer, layerCount; // layerCount 0: the rest
    QvGpuAspect aspect;
    uint32_t usage; // 0: the texture's
} QvGpuTextureViewDescriptor;

typedef struct QvGpuSamplerDescriptor {
    const char* label;
    QvGpuAddressMode addressU, addressV, addressW;
    QvGpuFilter magFilter, minFilter, mipmapFilter;
    float lodMinClamp, lodMaxClamp; // both 0 means 0..32
    QvGpuCompare compare;           // Always means no comparison
} QvGpuSamplerDescriptor;

typedef struct QvGpuBindGroupLayoutEntry {
    uint32_t binding;
    uint32_t visibility; // QvGpuShaderStage bits
    QvGpuBindingType type;
    int hasDynamicOffset;             // uniform and storage buffers
    QvGpuSampleType sampleType;       // textures
    QvGpuViewDimension viewDimension; // textures and storage textures; Undefined means 2D
    int multisampled;                 // textures
    QvGpuTextureFormat storageFormat; // storage textures: read-write, R32Float
} QvGpuBindGroupLayoutEntry;

typedef struct QvGpuBindGroupLayoutDescriptor {
    const char* label;
    uint32_t entryCount;
    const QvGpuBindGroupLayoutEntry* entries;
} QvGpuBindGroupLayoutDescriptor;

typedef struct QvGpuPipelineLayoutDescriptor {
    const char* label;
    uint32_t layoutCount;
    const QvGpuBindGroupLayout* layouts;
} QvGpuPipelineLayoutDescriptor;

typedef struct QvGpuBindGroupEntry {
    uint32_t binding;
    QvGpuBuffer buffer;
    uint64_t offset;
    uint64_t size; // 0: to the end of the buffer
    QvGpuSampler sampler;
    QvGpuTextureView view;
} QvGpuBindGroupEntry;

typedef struct QvGpuBindGroupDescriptor {
    const char* label;
    QvGpuBindGroupLayout layout;
    uint32_t entryCount;
    const QvGpuBindGroupEntry* entries;
} QvGpuBindGroupDescriptor;

typedef struct QvGpuShaderModuleDescriptor {
    const char* label;
    const uint32_t* code; // SPIR-V words
    size_t codeSize;      // in bytes
} QvGpuShaderModuleDescriptor;

typedef struct QvGpuVertexAttribute {
    QvGpuVertexFormat format;
    uint64_t offset;
    uint32_t location;
} QvGpuVertexAttribute;

typedef struct QvGpuVertexBufferLayout {
    uint64_t stride;
    QvGpuStepMode stepMode;
    uint32_t attributeCount;
    const QvGpuVertexAttribute* attributes;
} QvGpuVertexBufferLayout;

typedef struct QvGpuStencilFace {
    QvGpuCompare compare;
    QvGpuStencilOp failOp, depthFailOp, passOp;
} QvGpuStencilFace;

typedef struct QvGpuDepthStencilState {
    QvGpuTextureFormat format;
    int depthWrite;
    QvGpuCompare depthCompare;
    QvGpuStencilFace stencilFront, stencilBack;
    uint32_t stencilReadMask, stencilWriteMask;
    int32_t depthBias;
    float depthBiasSlopeScale;
    float depthBiasClamp;
} QvGpuDepthStencilState;

typedef struct QvGpuBlendComponent {
    QvGpuBlendOp operation;
    QvGpuBlendFactor srcFactor, dstFactor;
} QvGpuBlendComponent;

typedef struct QvGpuBlendState {
    QvGpuBlendComponent color, alpha;
} QvGpuBlendState;

typedef struct QvGpuColorTarget {
    QvGpuTextureFormat format;
    const QvGpuBlendState* blend; // null: no blending
    uint32_t writeMask;           // QvGpuColorWrite bits
} QvGpuColorTarget;

typedef struct QvGpuRenderPipelineDescriptor {
    const char* label;
    QvGpuPipelineLayout layout; // null: no bind groups
    QvGpuShaderModule vertexModule;
    const char* vertexEntry;
    uint32_t vertexBufferCount;
    const QvGpuVertexBufferLayout* vertexBuffers;
    QvGpuTopology topology;
    QvGpuFrontFace frontFace;
    QvGpuCullMode cullMode;
    const QvGpuDepthStencilState* depthStencil; // null: no depth or stencil
    uint32_t sampleCount;                       // 0 means 1
    QvGpuShaderModule fragmentModule;           // null: depth only
    const char* fragmentEntry;
    uint32_t targetCount;
    const QvGpuColorTarget* targets;
} QvGpuRenderPipelineDescriptor;

typedef struct QvGpuComputePipelineDescriptor {
    const char* label;
    QvGpuPipelineLayout layout;
    QvGpuShaderModule module;
    const char* entry;
} QvGpuComputePipelineDescriptor;

typedef struct QvGpuColor {
    double r, g, b, a;
} QvGpuColor;

typedef struct QvGpuColorAttachment {
    QvGpuTextureView view;
    QvGpuTextureView resolveTarget; // null: none
    QvGpuLoadOp loadOp;
    QvGpuStoreOp storeOp;
    QvGpuColor clearValue;
} QvGpuColorAttachment;

typedef struct QvGpuDepthStencilAttachment {
    QvGpuTextureView view;
    QvGpuLoadOp depthLoadOp;
    QvGpuStoreOp depthStoreOp;
    float depthClearValue;
    QvGpuLoadOp stencilLoadOp;
    QvGpuStoreOp stencilStoreOp;
    uint32_t stencilClearValue;
} QvGpuDepthStencilAttachment;

typedef struct QvGpuRenderPassDescriptor {
    const char* label;
    uint32_t colorCount;
    const QvGpuColorAttachment* colors;
    const QvGpuDepthStencilAttachment* depthStencil; // null: none
} QvGpuRenderPassDescriptor;

typedef struct QvGpuOrigin3D {
    uint32_t x, y, z; // z is the array layer of a 2D texture
} QvGpuOrigin3D;

typedef struct QvGpuExtent3D {
    uint32_t width, height, depthOrLayers;
} QvGpuExtent3D;

typedef struct QvGpuTexelCopyTexture {
    QvGpuTexture texture;
    uint32_t mipLevel;
    QvGpuOrigin3D origin;
    QvGpuAspect aspect;
} QvGpuTexelCopyTexture;

typedef struct QvGpuTexelCopyLayout {
    uint64_t offset;
    uint32_t bytesPerRow;
    uint32_t rowsPerImage; // 0: the copy height
} QvGpuTexelCopyLayout;

typedef struct QvGpuTexelCopyBuffer {
    QvGpuBuffer buffer;
    QvGpuTexelCopyLayout layout;
} QvGpuTexelCopyBuffer;

// What a surface offers on an adapter: the formats of the layer's own it can be configured with (in the order the
// driver lists them) and the present modes.
typedef struct QvGpuSurfaceCapabilities {
    uint32_t formatCount;
    QvGpuTextureFormat formats[16];
    uint32_t presentModeCount;
    QvGpuPresentMode presentModes[4];
} QvGpuSurfaceCapabilities;

typedef struct QvGpuSurfaceConfiguration {
    QvGpuDevice device;
    QvGpuTextureFormat format;
    uint32_t usage; // QvGpuTextureUsage bits: RenderAttachment, CopySrc, CopyDst
    uint32_t width, height;
    QvGpuPresentMode presentMode;
} QvGpuSurfaceConfiguration;

typedef struct QvGpuSurfaceTexture {
    QvGpuTexture texture; // a reference the caller releases; null unless the status is a success
    QvGpuSurfaceTextureStatus status;
} QvGpuSurfaceTexture;

// ---- instance, adapter, device, queue -----------------------------------------------------------------------------

// QvGpuCreateInstance and QvGpuInstanceRelease, exported for hosts, are declared in <quorvel/gpu_instance.h>.
void QvGpuInstanceRequestAdapter(QvGpuInstance instance, const QvGpuAdapterOptions* options,
                                 QvGpuRequestAdapterCallback callback, void* userdata);
// Delivers every callback that is ready, without waiting.
void QvGpuInstanceProcessEvents(QvGpuInstance instance);

int QvGpuAdapterGetInfo(QvGpuAdapter adapter, QvGpuAdapterInfo* info); // 1 on success
int QvGpuAdapterGetLimits(QvGpuAdapter adapter, QvGpuLimits* limits);
void QvGpuAdapterRequestDevice(QvGpuAdapter adapter, const QvGpuDeviceDescriptor* descriptor,
                               QvGpuRequestDeviceCallback callback, void* userdata);
void QvGpuAdapterRelease(QvGpuAdapter adapter);

int QvGpuDeviceGetLimits(QvGpuDevice device, QvGpuLimits* limits);
QvGpuQueue QvGpuDeviceGetQueue(QvGpuDevice device);
// Waits for every submitted command buffer when wait is set; then delivers the ready callbacks. Returns 1 when no
// submitted work is left.
int QvGpuDevicePoll(QvGpuDevice device, int wait);
void QvGpuDevicePushErrorScope(QvGpuDevice device, QvGpuErrorFilter filter);
void QvGpuDevicePopErrorScope(QvGpuDevice device, QvGpuPopErrorScopeCallback callback, void* userdata);
// Waits for the GPU, reports the loss (reason Destroyed) and turns every later call into a no-op.
void QvGpuDeviceDestroy(QvGpuDevice device);
void QvGpuDeviceRelease(QvGpuDevice device);
int QvGpuDeviceIsLost(QvGpuDevice device);

void QvGpuQueueSubmit(QvGpuQueue queue, uint32_t count, const QvGpuCommandBuffer* commands);
// Offset and size multiples of 4, within the buffer; the copy lands before any later submit.
void QvGpuQueueWriteBuffer(QvGpuQueue queue, QvGpuBuffer buffer, uint64_t offset, const void* data, size_t size);
void QvGpuQueueWriteTexture(QvGpuQueue queue, const QvGpuTexelCopyTexture* destination, const void* data,
                            size_t dataSize, const QvGpuTexelCopyLayout* layout, const QvGpuExtent3D* extent);
void QvGpuQueueRelease(QvGpuQueue queue);

// ---- resources ----------------------------------------------------------------------------------------------------

QvGpuBuffer QvGpuDeviceCreateBuffer(QvGpuDevice device, const QvGpuBufferDescriptor* descriptor);
uint64_t QvGpuBufferGetSize(QvGpuBuffer buffer);
void QvGpuBufferMapAsync(QvGpuBuffer buffer, uint64_t offset, uint64_t size, QvGpuMapCallback callback, void* userdata);
// Null unless the buffer is mapped and the range lies inside the mapped range.
const void* QvGpuBufferGetConstMappedRange(QvGpuBuffer buffer, uint64_t offset, uint64_t size);
void QvGpuBufferUnmap(QvGpuBuffer buffer);
void QvGpuBufferDestroy(QvGpuBuffer buffer);
void QvGpuBufferRelease(QvGpuBuffer buffer);

QvGpuTexture QvGpuDeviceCreateTexture(QvGpuDevice device, const QvGpuTextureDescriptor* descriptor);
uint32_t QvGpuTextureGetWidth(QvGpuTexture texture);
uint32_t QvGpuTextureGetHeight(QvGpuTexture texture);
QvGpuTextureFormat QvGpuTextureGetFormat(QvGpuTexture texture);
QvGpuTextureView QvGpuTextureCreateView(QvGpuTexture texture, const QvGpuTextureViewDescriptor* descriptor);
void QvGpuTextureDestroy(QvGpuTexture texture);
void QvGpuTextureRelease(QvGpuTexture texture);
void QvGpuTextureViewRelease(QvGpuTextureView view);

QvGpuSampler QvGpuDeviceCreateSampler(QvGpuDevice device, const QvGpuSamplerDescriptor* descriptor);
void QvGpuSamplerRelease(QvGpuSampler sampler);

// ---- shaders, layouts, pipelines ----------------------------------------------------------------------------------

QvGpuShaderModule QvGpuDeviceCreateShaderModule(QvGpuDevice device, const QvGpuShaderModuleDescriptor* descriptor);
void QvGpuShaderModuleRelease(QvGpuShaderModule module);
QvGpuBindGroupLayout QvGpuDeviceCreateBindGroupLayout(QvGpuDevice device,
                                                      const QvGpuBindGroupLayoutDescriptor* descriptor);
void QvGpuBindGroupLayoutRelease(QvGpuBindGroupLayout layout);
QvGpuPipelineLayout QvGpuDeviceCreatePipelineLayout(QvGpuDevice device,
                                                    const QvGpuPipelineLayoutDescriptor* descriptor);
void QvGpuPipelineLayoutRelease(QvGpuPipelineLayout layout);
QvGpuBindGroup QvGpuDeviceCreateBindGroup(QvGpuDevice device, const QvGpuBindGroupDescriptor* descriptor);
void QvGpuBindGroupRelease(QvGpuBindGroup group);
QvGpuRenderPipeline QvGpuDeviceCreateRenderPipeline(QvGpuDevice device,
                                                    const QvGpuRenderPipelineDescriptor* descriptor);
void QvGpuRenderPipelineRelease(QvGpuRenderPipeline pipeline);
QvGpuComputePipeline QvGpuDeviceCreateComputePipeline(QvGpuDevice device,
                                                      const QvGpuComputePipelineDescriptor* descriptor);
void QvGpuComputePipelineRelease(QvGpuComputePipeline pipeline);

// ---- commands -----------------------------------------------------------------------------------------------------

QvGpuCommandEncoder QvGpuDeviceCreateCommandEncoder(QvGpuDevice device, const char* label);
// Null when an error was reported while encoding.
QvGpuCommandBuffer QvGpuCommandEncoderFinish(QvGpuCommandEncoder encoder, const char* label);
void QvGpuCommandEncoderRelease(QvGpuCommandEncoder encoder);
void QvGpuCommandBufferRelease(QvGpuCommandBuffer commands);
void QvGpuCommandEncoderCopyBufferToBuffer(QvGpuCommandEncoder encoder, QvGpuBuffer source, uint64_t sourceOffset,
                                           QvGpuBuffer destination, uint64_t destinationOffset, uint64_t size);
void QvGpuCommandEncoderCopyTextureToTexture(QvGpuCommandEncoder encoder, const QvGpuTexelCopyTexture* source,
                                             const QvGpuTexelCopyTexture* destination, const QvGpuExtent3D* extent);
// bytesPerRow a multiple of 256.
void QvGpuCommandEncoderCopyTextureToBuffer(QvGpuCommandEncoder encoder, const QvGpuTexelCopyTexture* source,
                                            const QvGpuTexelCopyBuffer* destination, const QvGpuExtent3D* extent);

QvGpuRenderPass QvGpuCommandEncoderBeginRenderPass(QvGpuCommandEncoder encoder,
                                                   const QvGpuRenderPassDescriptor* descriptor);
void QvGpuRenderPassSetPipeline(QvGpuRenderPass pass, QvGpuRenderPipeline pipeline);
void QvGpuRenderPassSetBindGroup(QvGpuRenderPass pass, uint32_t index, QvGpuBindGroup group, uint32_t offsetCount,
                                 const uint32_t* dynamicOffsets);
void QvGpuRenderPassSetVertexBuffer(QvGpuRenderPass pass, uint32_t slot, QvGpuBuffer buffer, uint64_t offset,
                                    uint64_t size);
void QvGpuRenderPassSetIndexBuffer(QvGpuRenderPass pass, QvGpuBuffer buffer, QvGpuIndexFormat format, uint64_t offset,
                                   uint64_t size);
void QvGpuRenderPassSetViewport(QvGpuRenderPass pass, float x, float y, float width, float height, float minDepth,
                                float maxDepth);
void QvGpuRenderPassSetScissorRect(QvGpuRenderPass pass, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
void QvGpuRenderPassSetStencilReference(QvGpuRenderPass pass, uint32_t reference);
void QvGpuRenderPassSetBlendConstant(QvGpuRenderPass pass, const QvGpuColor* color);
void QvGpuRenderPassDraw(QvGpuRenderPass pass, uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex,
                         uint32_t firstInstance);
void QvGpuRenderPassDrawIndexed(QvGpuRenderPass pass, uint32_t indexCount, uint32_t instanceCount, uint32_t firstIndex,
                                int32_t baseVertex, uint32_t firstInstance);
void QvGpuRenderPassEnd(QvGpuRenderPass pass);
void QvGpuRenderPassRelease(QvGpuRenderPass pass);

QvGpuComputePass QvGpuCommandEncoderBeginComputePass(QvGpuCommandEncoder encoder, const char* label);
void QvGpuComputePassSetPipeline(QvGpuComputePass pass, QvGpuComputePipeline pipeline);
void QvGpuComputePassSetBindGroup(QvGpuComputePass pass, uint32_t index, QvGpuBindGroup group, uint32_t offsetCount,
                                  const uint32_t* dynamicOffsets);
void QvGpuComputePassDispatchWorkgroups(QvGpuComputePass pass, uint32_t x, uint32_t y, uint32_t z);
void QvGpuComputePassEnd(QvGpuComputePass pass);
void QvGpuComputePassRelease(QvGpuComputePass pass);

// ---- presentation --------------------------------------------------------------------------------------------------

// QvGpuInstanceCreateXcbSurface and QvGpuSurfaceRelease, exported for hosts, are declared in <quorvel/gpu_instance.h>.
// 1 on success.
int QvGpuSurfaceGetCapabilities(QvGpuSurface surface, QvGpuAdapter adapter, QvGpuSurfaceCapabilities* capabilities);
// Makes (or remakes, after the GPU is done with the old one) the swapchain: the size is clamped to what the window
// allows, a present mode the surface lacks falls back to Fifo. A texture still held from the old swapchain is
// destroyed. Invalid values report a validation error to the device and leave the surface unconfigured.
void QvGpuSurfaceConfigure(QvGpuSurface surface, const QvGpuSurfaceConfiguration* configuration);
void QvGpuSurfaceUnconfigure(QvGpuSurface surface);
// The next image to draw into; its contents are undefined. Outdated when the window no longer matches the
// swapchain, Lost when the surface is gone; neither gives a texture.
void QvGpuSurfaceGetCurrentTexture(QvGpuSurface surface, QvGpuSurfaceTexture* texture);
// Presents the image acquired last, after every command submitted before; nothing when none is held.
void QvGpuSurfacePresent(QvGpuSurface surface);

// ---- the Vulkan objects underneath, for host interop ----------------------------------------------------------------

VkInstance QvGpuInstanceGetVulkanInstance(QvGpuInstance instance);
VkPhysicalDevice QvGpuAdapterGetVulkanPhysicalDevice(QvGpuAdapter adapter);
VkDevice QvGpuDeviceGetVulkanDevice(QvGpuDevice device);
VkQueue QvGpuQueueGetVulkanQueue(QvGpuQueue queue);
uint32_t QvGpuQueueGetVulkanQueueFamily(QvGpuQueue queue);
// 1 when the device was created with the extension (external memory fds, external semaphore fds).
int QvGpuDeviceHasExternalMemoryFd(QvGpuDevice device);
int QvGpuDeviceHasExternalSemaphoreFd(QvGpuDevice device);
// The semaphore is signalled by the next submit (an empty one at the next poll when none comes first).
void QvGpuQueueAddSignalVulkanSemaphore(QvGpuQueue queue, VkSemaphore semaphore);
// Wraps an image the caller owns and keeps alive until release is called; its contents are taken as undefined at
// first use. The descriptor says what the image is; the usage must be within the image's own.
QvGpuTexture QvGpuDeviceCreateTextureFromVulkanImage(QvGpuDevice device, VkImage image,
                                                     const QvGpuTextureDescriptor* descriptor,
                                                     QvGpuImageReleaseCallback release, void* userdata);
}

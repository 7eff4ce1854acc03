// The small building blocks every part of the GPU backend shares: image records (Texture2D, Cubemap), the record of
// one pipeline with its layouts (Pass), shader modules from the embedded SPIR-V, buffers made with their first
// contents, a blocking wait for the device, and the deferred destruction of images the GPU may still read.
//
// Shaders are embedded one module per entry point under "<module>.<entry>.spv" (module names as "wgpu_scene");
// the entry point inside each module keeps the entry's name. Every helper reports failure by a null result or by
// doing nothing; the only message is the warning for a missing shader. Rendering thread only.
#pragma once

#include "libs/gpu/gpu.h"

#include <cstddef>
#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU {

struct Texture2D {
    QvGpuTexture texture = nullptr;
    QvGpuTextureView view = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    void destroy();
};

struct Cubemap {
    QvGpuTexture texture = nullptr;
    QvGpuTextureView view = nullptr;
    std::uint32_t size = 0;
    std::uint32_t mipLevels = 1;

    void destroy();
};

struct Pass {
    QvGpuShaderModule shaderModule = nullptr;
    QvGpuBindGroupLayout bindGroupLayout = nullptr;
    QvGpuPipelineLayout pipelineLayout = nullptr;
    QvGpuRenderPipeline pipeline = nullptr;
    QvGpuBindGroup bindGroup = nullptr;
    QvGpuBuffer uniformBuffer = nullptr;

    void destroy();
};

// A module from SPIR-V words, labelled; null without a device or on failure.
QvGpuShaderModule createShaderModule(const std::uint32_t* words, std::size_t bytes, const char* label);
// The entry point of an embedded module ("wgpu_scene", "fs_main"); null without a device, and null with the warning
// "WebGPU: shader resource not found: <module>.<entry>.spv" when no resource group holds it.
QvGpuShaderModule loadShader(const char* module, const char* entry, const char* label);
// A buffer of that size with usage | CopyDst, its first bytes written from data when data is not null.
QvGpuBuffer createBufferWithData(std::uint32_t usage, const void* data, std::uint64_t size, const char* label);
// Waits until the GPU has finished everything submitted; nothing without a device or once it is lost.
void waitForDeviceWork();

// Hands the image over to be destroyed at the present after next, clearing the record; a replacement may be made at
// once.
void deferDestroyTexture2D(Texture2D& texture);
// Run by every present: destroys what was handed over during the previous frame (after one device wait, and only
// when there is something) and moves this frame's hand-overs up.
void rotateDeferredDestruction();
// Destroys everything handed over, at once (the backend's shut-down).
void flushDeferredDestruction();

// Releases that also clear the handle; null handles are ignored.
void releaseHandle(QvGpuShaderModule& handle);
void releaseHandle(QvGpuBindGroupLayout& handle);
void releaseHandle(QvGpuPipelineLayout& handle);
void releaseHandle(QvGpuRenderPipeline& handle);
void releaseHandle(QvGpuBindGroup& handle);
void releaseHandle(QvGpuSampler& handle);
void releaseHandle(QvGpuTextureView& handle);
// Destroys the buffer, then releases it.
void releaseHandle(QvGpuBuffer& handle);

// A sampler clamped to the edge on every axis, the same filter for magnifying and minifying, no comparison; null
// without a device.
QvGpuSampler createClampSampler(const char* label, QvGpuFilter filter, QvGpuFilter mipmapFilter);

// A single-level 2D image of that format and sample count with its view (of usage viewUsage); false, with the
// record partly filled, when either cannot be made.
bool makeTarget(Texture2D& target, const char* label, const char* viewLabel, QvGpuTextureFormat format,
                std::uint32_t samples, std::uint32_t usage, std::uint32_t viewUsage, std::uint32_t width,
                std::uint32_t height);

// Shorthands for the descriptors every pass fills.
QvGpuBindGroupLayoutEntry uniformEntry(std::uint32_t binding, std::uint32_t visibility);
QvGpuBindGroupLayoutEntry storageEntry(std::uint32_t binding, std::uint32_t visibility);
QvGpuBindGroupLayoutEntry textureEntry(std::uint32_t binding, QvGpuSampleType type, QvGpuViewDimension dimension);
QvGpuBindGroupLayoutEntry samplerEntry(std::uint32_t binding, QvGpuBindingType type);
QvGpuBindGroupLayout createBindGroupLayout(const char* label, std::uint32_t count,
                                           const QvGpuBindGroupLayoutEntry* entries);
QvGpuPipelineLayout createPipelineLayout(const char* label, QvGpuBindGroupLayout layout);

} // namespace Quorvel::Renderer3D::WebGPU

/*
 * Builds GPU objects on the device held in the shared state record and frees them through one
 * release helper that also clears the handle. Layout entries feed a bind group layout, which feeds
 * a pipeline layout, and a null result is passed along that chain. Images the GPU may still read
 * take a slower route: deferDestroyTexture2D queues them, one call of rotateDeferredDestruction
 * moves them on, and the next one waits for the device and destroys them.
 */
#include "render/webgpu/webgpu_helpers.h"

#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "render/webgpu/webgpu_state.h"

#include "foundation/logging.h"

#include <cstring>
#include <string>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// Clearing through the reference is what lets the destroy functions run twice: the second call
// finds null and does nothing. Copies of the handle kept elsewhere are not cleared and must not be
// used afterwards.
template <class H> void releaseWith(H& handle, void (*release)(H)) {
    if (handle != nullptr)
        release(handle);
    handle = nullptr;
}

void destroyTexture(QvGpuTexture texture) {
    QvGpuTextureDestroy(texture);
    QvGpuTextureRelease(texture);
}

void destroyBuffer(QvGpuBuffer buffer) {
    QvGpuBufferDestroy(buffer);
    QvGpuBufferRelease(buffer);
}

} // namespace

// The size is reset too, so a later comparison with a wanted size sees an empty record. Sizes
// preset in the state record, such as 512 by 512 for brdfLut, do not come back.
void Texture2D::destroy() {
    releaseHandle(view);
    releaseWith(texture, &destroyTexture);
    width = height = 0;
}

// The level count returns to 1, the member default, not to the value preset in the state record:
// environment starts at size 512 with 10 levels and is left at 0 and 1. Code that makes the cube
// again has to set both.
void Cubemap::destroy() {
    releaseHandle(view);
    releaseWith(texture, &destroyTexture);
    size = 0;
    mipLevels = 1;
}

// Goes from dependents to what they were made from: the bind group before its layout and buffer,
// the pipeline before its layout and shader module.
void Pass::destroy() {
    releaseHandle(bindGroup);
    releaseHandle(pipeline);
    releaseHandle(pipelineLayout);
    releaseHandle(bindGroupLayout);
    releaseHandle(uniformBuffer);
    releaseHandle(shaderModule);
}

// The size is in bytes, not words. Null words force it to 0, so the descriptor never claims data
// behind a null pointer.
QvGpuShaderModule createShaderModule(const std::uint32_t* words, std::size_t bytes, const char* label) {
    State& g = state();
    if (g.device == nullptr)
        return nullptr;
    const QvGpuShaderModuleDescriptor descriptor{label, words, words != nullptr ? bytes : 0};
    return QvGpuDeviceCreateShaderModule(g.device, &descriptor);
}

QvGpuShaderModule loadShader(const char* module, const char* entry, const char* label) {
    if (state().device == nullptr)
        return nullptr;
    const std::string name = std::string(module) + "." + entry + ".spv";
    // The registry and the resource index may each be absent; both cases end in the same warning
    // as an unknown file name.
    const auto* index = QvGlobals != nullptr ? QvGlobals->ctx().find<QvResource>() : nullptr;
    if (index != nullptr) {
        // The first group holding the name decides the result, even if its module then fails to
        // build; later groups are not tried.
        for (const Resources::Group& group : index->resources) {
            if (!group.hasFile(name))
                continue;
            const std::string_view bytes = group.getRaw(name);
            // The embedded bytes are 16-byte aligned, so they can be read as words where they lie.
            std::vector<std::uint32_t> words(bytes.size() / 4);
            // Only whole words are copied: 4098 bytes would give 1024 words, leaving out the last
            // 2 bytes.
            std::memcpy(words.data(), bytes.data(), words.size() * 4);
            return createShaderModule(words.data(), words.size() * 4, label);
        }
    }
    _QvWarning() << "WebGPU: shader resource not found: " << name << "\n";
    return nullptr;
}

// When given, data must hold at least size bytes, since that many are read from it. CopyDst is
// added because queue writes require it on the target buffer.
QvGpuBuffer createBufferWithData(std::uint32_t usage, const void* data, std::uint64_t size, const char* label) {
    State& g = state();
    if (g.device == nullptr)
        return nullptr;
    const QvGpuBufferDescriptor descriptor{label, usage | QvGpuBufferUsage_CopyDst, size};
    QvGpuBuffer buffer = QvGpuDeviceCreateBuffer(g.device, &descriptor);
    if (buffer != nullptr && data != nullptr && g.queue != nullptr)
        QvGpuQueueWriteBuffer(g.queue, buffer, 0, data, static_cast<std::size_t>(size));
    return buffer;
}

void waitForDeviceWork() {
    State& g = state();
    if (g.device != nullptr && !g.deviceLost)
        QvGpuDevicePoll(g.device, 1);
}

// The handles move to the pending lists, and clearing the record keeps a later destroy from
// freeing them a second time. Texture and view are queued separately, so a record with a texture
// but no view, as makeTarget can leave, is handled too.
void deferDestroyTexture2D(Texture2D& texture) {
    State& g = state();
    if (texture.view != nullptr)
        g.pendingViews.push_back(texture.view);
    if (texture.texture != nullptr)
        g.pendingTextures.push_back(texture.texture);
    texture.view = nullptr;
    texture.texture = nullptr;
    texture.width = texture.height = 0;
}

namespace {

void destroyAll(std::vector<QvGpuTexture>& textures, std::vector<QvGpuTextureView>& views) {
    for (QvGpuTexture texture : textures)
        destroyTexture(texture);
    for (QvGpuTextureView view : views)
        QvGpuTextureViewRelease(view);
    textures.clear();
    views.clear();
}

} // namespace

// An image handed over in frame 1 moves to the retiring lists at the first call and is destroyed
// at the second, in frame 2. The blocking wait comes before the destruction so that submitted work
// reading the image has finished.
void rotateDeferredDestruction() {
    State& g = state();
    if (!g.retiringTextures.empty() || !g.retiringViews.empty()) {
        waitForDeviceWork();
        destroyAll(g.retiringTextures, g.retiringViews);
    }
    // The retiring lists are empty here on either path, so the swap also empties the pending lists
    // for the next frame and reuses their storage.
    std::swap(g.pendingTextures, g.retiringTextures);
    std::swap(g.pendingViews, g.retiringViews);
}

// Does not wait for the device itself, so the caller has to be sure the GPU is done with the
// images. Both stages are emptied, including images handed over in the current frame.
void flushDeferredDestruction() {
    State& g = state();
    destroyAll(g.retiringTextures, g.retiringViews);
    destroyAll(g.pendingTextures, g.pendingViews);
}

void releaseHandle(QvGpuShaderModule& handle) {
    releaseWith(handle, &QvGpuShaderModuleRelease);
}
void releaseHandle(QvGpuBindGroupLayout& handle) {
    releaseWith(handle, &QvGpuBindGroupLayoutRelease);
}
void releaseHandle(QvGpuPipelineLayout& handle) {
    releaseWith(handle, &QvGpuPipelineLayoutRelease);
}
void releaseHandle(QvGpuRenderPipeline& handle) {
    releaseWith(handle, &QvGpuRenderPipelineRelease);
}
void releaseHandle(QvGpuBindGroup& handle) {
    releaseWith(handle, &QvGpuBindGroupRelease);
}
void releaseHandle(QvGpuSampler& handle) {
    releaseWith(handle, &QvGpuSamplerRelease);
}
void releaseHandle(QvGpuTextureView& handle) {
    releaseWith(handle, &QvGpuTextureViewRelease);
}
void releaseHandle(QvGpuBuffer& handle) {
    releaseWith(handle, &destroyBuffer);
}

QvGpuSampler createClampSampler(const char* label, QvGpuFilter filter, QvGpuFilter mipmapFilter) {
    State& g = state();
    if (g.device == nullptr)
        return nullptr;
    const QvGpuSamplerDescriptor descriptor{label,
                                            QvGpuAddressMode_ClampToEdge,
                                            QvGpuAddressMode_ClampToEdge,
                                            QvGpuAddressMode_ClampToEdge,
                                            filter,
                                            filter,
                                            mipmapFilter,
                                            0.0f,
                                            32.0f,
                                            QvGpuCompare_Always};
    return QvGpuDeviceCreateSampler(g.device, &descriptor);
}

// Uniform and storage entries take their shader stages from the caller, while the texture and
// sampler entries below are fixed to the fragment stage.
QvGpuBindGroupLayoutEntry uniformEntry(std::uint32_t binding, std::uint32_t visibility) {
    QvGpuBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = visibility;
    entry.type = QvGpuBindingType_UniformBuffer;
    return entry;
}

QvGpuBindGroupLayoutEntry storageEntry(std::uint32_t binding, std::uint32_t visibility) {
    QvGpuBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = visibility;
    entry.type = QvGpuBindingType_ReadOnlyStorageBuffer;
    return entry;
}

QvGpuBindGroupLayoutEntry textureEntry(std::uint32_t binding, QvGpuSampleType type, QvGpuViewDimension dimension) {
    QvGpuBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = QvGpuShaderStage_Fragment;
    entry.type = QvGpuBindingType_Texture;
    entry.sampleType = type;
    entry.viewDimension = dimension;
    return entry;
}

QvGpuBindGroupLayoutEntry samplerEntry(std::uint32_t binding, QvGpuBindingType type) {
    QvGpuBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = QvGpuShaderStage_Fragment;
    entry.type = type;
    return entry;
}

QvGpuBindGroupLayout createBindGroupLayout(const char* label, std::uint32_t count,
                                           const QvGpuBindGroupLayoutEntry* entries) {
    State& g = state();
    if (g.device == nullptr)
        return nullptr;
    const QvGpuBindGroupLayoutDescriptor descriptor{label, count, entries};
    return QvGpuDeviceCreateBindGroupLayout(g.device, &descriptor);
}

// A null layout, as createBindGroupLayout returns on failure, gives null again. The result holds
// exactly one bind group layout, so shaders used with it can bind only group 0.
QvGpuPipelineLayout createPipelineLayout(const char* label, QvGpuBindGroupLayout layout) {
    State& g = state();
    if (g.device == nullptr || layout == nullptr)
        return nullptr;
    const QvGpuPipelineLayoutDescriptor descriptor{label, 1, &layout};
    return QvGpuDeviceCreatePipelineLayout(g.device, &descriptor);
}

// Needs a device, as none is checked for here. Both handles can be overwritten without a release,
// so an old image has to be destroyed or handed to deferDestroyTexture2D first. After a failure
// the caller still owns whatever was made.
bool makeTarget(Texture2D& target, const char* label, const char* viewLabel, QvGpuTextureFormat format,
                std::uint32_t samples, std::uint32_t usage, std::uint32_t viewUsage, std::uint32_t width,
                std::uint32_t height) {
    State& g = state();
    const QvGpuTextureDescriptor descriptor{label, usage, width, height, 1, 1, samples, format};
    target.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
    if (target.texture == nullptr)
        return false;
    const QvGpuTextureViewDescriptor view{viewLabel, format, QvGpuViewDimension_2D, 0,        1,
                                          0,         1,      QvGpuAspect_All,       viewUsage};
    target.view = QvGpuTextureCreateView(target.texture, &view);
    if (target.view == nullptr)
        return false;
    // Written only once both objects exist, so a failed attempt never records the new size as
    // done.
    target.width = width;
    target.height = height;
    return true;
}

} // namespace Quorvel::Renderer3D::WebGPU

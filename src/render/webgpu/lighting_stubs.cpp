/*
 * Creates 1x1 textures on the GPU device, fills them with one texel value and keeps them in the
 * renderer's shared state until they are released. stubImage makes and uploads a single image,
 * createLightingStubs calls it for whichever images have no view yet, and destroyShadowStubs lets
 * go of the same three objects. Without a device, creation does nothing.
 */
#include "render/webgpu/lighting_stubs.h"

#include "render/webgpu/webgpu_state.h"

#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU {

Texture2D stubImage(const char* label, QvGpuTextureFormat format, std::uint32_t layers, QvGpuViewDimension dimension,
                    const void* texel, std::uint32_t texelBytes) {
    State& g = state();
    Texture2D image;
    if (g.device == nullptr)
        return image;
    const QvGpuTextureDescriptor descriptor{
        label, QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_CopyDst, 1, 1, layers, 1, 1, format};
    image.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
    if (image.texture == nullptr)
        return image;
    // Each write covers one layer, picked by the origin's z, so the same texel bytes go up once
    // per layer: six layers mean six writes.
    for (std::uint32_t layer = 0; layer < layers; ++layer) {
        const QvGpuTexelCopyTexture destination{image.texture, 0, {0, 0, layer}, QvGpuAspect_All};
        const QvGpuTexelCopyLayout layout{0, texelBytes, 1};
        const QvGpuExtent3D extent{1, 1, 1};
        QvGpuQueueWriteTexture(g.queue, &destination, texel, texelBytes, &layout, &extent);
    }
    QvGpuTextureViewDescriptor view{label, format, dimension, 0, 1, 0, layers, QvGpuAspect_All, 0};
    image.view = QvGpuTextureCreateView(image.texture, &view);
    image.width = image.height = 1;
    return image;
}

void createLightingStubs() {
    State& g = state();
    if (g.device == nullptr)
        return;
    const float visible = 1.0f;
    // Testing the view keeps an image that is already there, so repeated calls do not replace it.
    if (g.shadowVisibility.view == nullptr)
        g.shadowVisibility =
            stubImage("ShadowVisibilityStub", QvGpuTextureFormat_R32Float, 1, QvGpuViewDimension_2D, &visible, 4);
    if (g.shadowSampler == nullptr)
        g.shadowSampler = createClampSampler("ShadowSampler", QvGpuFilter_Nearest, QvGpuFilter_Nearest);
    // 1.0 as a half float.
    const std::uint16_t unoccluded = 0x3C00;
    if (g.ssao.view == nullptr)
        g.ssao = stubImage("SsaoStub", QvGpuTextureFormat_R16Float, 1, QvGpuViewDimension_2D, &unoccluded, 2);
    // Both flags are set whenever there is a device, even if nothing had to be made.
    g.shadowDataEmpty = true;
    g.sceneBindGroupDirty = true;
}

void destroyShadowStubs() {
    State& g = state();
    g.shadowVisibility.destroy();
    releaseHandle(g.shadowSampler);
    g.ssao.destroy();
}

} // namespace Quorvel::Renderer3D::WebGPU

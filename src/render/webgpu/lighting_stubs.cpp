#include "render/webgpu/lighting_stubs.h"

#include "render/webgpu/webgpu_state.h"

#include <array>
#include <cstdint>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

// A 1 x 1 image of `layers` layers, every texel the given bytes, with its view.
Texture2D stubImage(const char* label, QvGpuTextureFormat format, std::uint32_t layers, QvGpuViewDimension dimension,
                    const void* texel, std::uint32_t texelBytes) {
    State& g = state();
    Texture2D image;
    const QvGpuTextureDescriptor descriptor{
        label, QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_CopyDst, 1, 1, layers, 1, 1, format};
    image.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
    if (image.texture == nullptr)
        return image;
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

void stubCube(Cubemap& cube, const char* label) {
    if (cube.view != nullptr)
        return;
    const std::array<std::uint8_t, 4> black{0, 0, 0, 255};
    const Texture2D image =
        stubImage(label, QvGpuTextureFormat_RGBA8Unorm, 6, QvGpuViewDimension_Cube, black.data(), 4);
    cube = {image.texture, image.view, 1, 1};
}

} // namespace

void createLightingStubs() {
    State& g = state();
    if (g.device == nullptr)
        return;
    stubCube(g.environment, "EnvironmentStub");
    stubCube(g.irradiance, "IrradianceStub");
    stubCube(g.prefilter, "PrefilterStub");
    const std::array<std::uint8_t, 4> zero{0, 0, 0, 0};
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    if (g.brdfLut.view == nullptr)
        g.brdfLut = stubImage("BrdfLutStub", QvGpuTextureFormat_RGBA8Unorm, 1, QvGpuViewDimension_2D, zero.data(), 4);
    if (g.matcapAtlas.view == nullptr) {
        g.matcapAtlas =
            stubImage("MatcapStub", QvGpuTextureFormat_RGBA8Unorm, 1, QvGpuViewDimension_2DArray, white.data(), 4);
        g.matcapLayers = 0;
    }
    if (g.environmentSampler == nullptr)
        g.environmentSampler = createClampSampler("EnvSampler", QvGpuFilter_Linear, QvGpuFilter_Linear);
    const float visible = 1.0f;
    if (g.shadowVisibility.view == nullptr)
        g.shadowVisibility =
            stubImage("ShadowVisibilityStub", QvGpuTextureFormat_R32Float, 1, QvGpuViewDimension_2D, &visible, 4);
    if (g.shadowSampler == nullptr)
        g.shadowSampler = createClampSampler("ShadowSampler", QvGpuFilter_Nearest, QvGpuFilter_Nearest);
    // 1.0 as a half float.
    const std::uint16_t unoccluded = 0x3C00;
    if (g.ssao.view == nullptr)
        g.ssao = stubImage("SsaoStub", QvGpuTextureFormat_R16Float, 1, QvGpuViewDimension_2D, &unoccluded, 2);
    g.shadowDataEmpty = true;
    g.sceneBindGroupDirty = true;
}

void destroyImageLightingStubs() {
    State& g = state();
    g.environment.destroy();
    g.irradiance.destroy();
    g.prefilter.destroy();
    g.brdfLut.destroy();
    g.matcapAtlas.destroy();
    g.matcapLayers = 0;
    releaseHandle(g.environmentSampler);
    g.iblBuilt = false;
}

void destroyShadowStubs() {
    State& g = state();
    g.shadowVisibility.destroy();
    releaseHandle(g.shadowSampler);
    g.ssao.destroy();
}

} // namespace Quorvel::Renderer3D::WebGPU

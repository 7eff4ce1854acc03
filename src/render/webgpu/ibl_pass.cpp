/*
 * Fills the shared device state with the lighting images and the matcap array, so the object
 * itself holds nothing and its destructor empties that state again. buildIbl finds the environment
 * and its bake among the embedded resources, checks that they belong together, then walks one
 * pointer through the bake while three cubes and a table are uploaded. Failures past the device
 * check leave 1 x 1 placeholders and return false. buildMatcapAtlas decodes PNGs at run time and
 * stacks the usable ones as layers. Both create the common sampler on demand and mark the scene
 * bind group dirty, because the views it refers to change.
 */
#include "render/webgpu/ibl_pass.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "render/webgpu/ibl_bake_format.h"
#include "render/webgpu/lighting_stubs.h"
#include "render/webgpu/webgpu_state.h"

#include <stb_image.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvel::Renderer3D::WebGPU {

namespace {

namespace Format = IblBake;

constexpr const char* kEnvironmentFile = "newport_loft.hdr";
constexpr const char* kBakedFile = "newport_loft.ibl";
// Files are numbered from 1 up to and including this value.
constexpr std::uint32_t kMatcapCount = 32;

// The bytes of an embedded file, empty when no covered group holds it.
std::string_view embedded(const std::string& name) {
    // Without a registry or a resource index the result is the same empty view as for an unknown
    // name, so callers need only one check for a missing file.
    const auto* index = QvGlobals != nullptr ? QvGlobals->ctx().find<QvResource>() : nullptr;
    if (index == nullptr)
        return {};
    // The groups are searched in index order and the first one that has the name wins; a duplicate
    // in a later group is not reached.
    for (const Resources::Group& group : index->resources)
        if (group.hasFile(name))
            return group.getRaw(name);
    return {};
}

// A cube that already has a view is left alone. That makes repeated failures cheap, but it also
// means a real cube must be destroyed before a placeholder can take its place.
void placeholderCube(Cubemap& cube, const char* label) {
    if (cube.view != nullptr)
        return;
    const std::array<std::uint8_t, 4> black{0, 0, 0, 255};
    const Texture2D image =
        stubImage(label, QvGpuTextureFormat_RGBA8Unorm, 6, QvGpuViewDimension_Cube, black.data(), 4);
    // Size and mip count become 1, overwriting the full sizes buildIbl may have entered
    // beforehand, so the state describes the image that is really bound.
    cube = {image.texture, image.view, 1, 1};
}

// What the passes bind in place of the lighting images: they light nothing.
void placeholderLighting() {
    State& g = state();
    placeholderCube(g.environment, "EnvCubemapFallback");
    placeholderCube(g.irradiance, "IrradianceCubemapFallback");
    placeholderCube(g.prefilter, "PrefilterCubemapFallback");
    const std::array<std::uint8_t, 4> zero{0, 0, 0, 0};
    if (g.brdfLut.view == nullptr)
        g.brdfLut =
            stubImage("BrdfLutFallback", QvGpuTextureFormat_RGBA8Unorm, 1, QvGpuViewDimension_2D, zero.data(), 4);
}

// Both build methods call this, and whichever runs first creates the sampler; the null test keeps
// the second from making another.
void ensureSampler() {
    State& g = state();
    if (g.environmentSampler == nullptr)
        g.environmentSampler = createClampSampler("EnvSampler", QvGpuFilter_Linear, QvGpuFilter_Linear);
}

// An RGBA16Float cube of that size and mip count filled from the baked bytes at `data`, which advances past them.
bool uploadCube(Cubemap& cube, const char* label, const char* viewLabel, std::uint32_t size, std::uint32_t mips,
                const std::uint8_t*& data) {
    // The bytes must lie mip by mip, and within a mip face by face, tightly packed. There is no
    // end check here: bakedImages has already compared the total size. On failure the cube may
    // keep a texture without a view, which buildIbl destroys.
    State& g = state();
    cube.destroy();
    // CopyDst is what permits the queue writes below; TextureBinding is what lets the shaders
    // sample the result.
    const QvGpuTextureDescriptor descriptor{label,
                                            QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_CopyDst,
                                            size,
                                            size,
                                            Format::kCubeLayers,
                                            mips,
                                            1,
                                            QvGpuTextureFormat_RGBA16Float};
    cube.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
    if (cube.texture == nullptr)
        return false;
    for (std::uint32_t m = 0; m < mips; ++m) {
        const std::uint32_t side = Format::mipSize(size, m);
        // An RGBA16Float texel takes 8 bytes, so a face of side 512 has rows of 4096 bytes and
        // 2,097,152 bytes in total, while a 1 x 1 mip has just 8.
        const std::size_t layerBytes = std::size_t(side) * side * Format::kCubeTexelBytes;
        for (std::uint32_t layer = 0; layer < Format::kCubeLayers; ++layer) {
            const QvGpuTexelCopyTexture destination{cube.texture, m, {0, 0, layer}, QvGpuAspect_All};
            const QvGpuTexelCopyLayout layout{0, side * Format::kCubeTexelBytes, side};
            const QvGpuExtent3D extent{side, side, 1};
            QvGpuQueueWriteTexture(g.queue, &destination, data, layerBytes, &layout, &extent);
            // The pointer belongs to the caller, so after the last face of the last mip it stands
            // at the first byte of the next image.
            data += layerBytes;
        }
    }
    // The view covers the whole mip chain and all faces as one cube, which lets a shader choose a
    // mip by level.
    const QvGpuTextureViewDescriptor view{viewLabel,
                                          QvGpuTextureFormat_RGBA16Float,
                                          QvGpuViewDimension_Cube,
                                          0,
                                          mips,
                                          0,
                                          Format::kCubeLayers,
                                          QvGpuAspect_All,
                                          0};
    cube.view = QvGpuTextureCreateView(cube.texture, &view);
    cube.size = size;
    cube.mipLevels = mips;
    // Size and mip count are set even when the view could not be made; only the result tells
    // whether the cube can be bound.
    return cube.view != nullptr;
}

// Takes the pointer by value, unlike uploadCube, because the table is the last image in the bake
// and nothing is read after it.
bool uploadBrdf(Texture2D& table, std::uint32_t size, const std::uint8_t* data) {
    State& g = state();
    table.destroy();
    const QvGpuTextureDescriptor descriptor{"BrdfLut", QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_CopyDst,
                                            size,      size,
                                            1,         1,
                                            1,         QvGpuTextureFormat_RG16Float};
    table.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
    if (table.texture == nullptr)
        return false;
    const QvGpuTexelCopyTexture destination{table.texture, 0, {0, 0, 0}, QvGpuAspect_All};
    // RG16Float has 4 bytes per texel: at size 512 a row is 2048 bytes and the table 1,048,576.
    const QvGpuTexelCopyLayout layout{0, size * Format::kBrdfTexelBytes, size};
    const QvGpuExtent3D extent{size, size, 1};
    QvGpuQueueWriteTexture(g.queue, &destination, data, std::size_t(size) * size * Format::kBrdfTexelBytes, &layout,
                           &extent);
    const QvGpuTextureViewDescriptor view{
        "BrdfLutView", QvGpuTextureFormat_RG16Float, QvGpuViewDimension_2D, 0, 1, 0, 1, QvGpuAspect_All, 0};
    table.view = QvGpuTextureCreateView(table.texture, &view);
    table.width = table.height = size;
    return table.view != nullptr;
}

// The baked images, when they were baked from exactly this environment file at the sizes the renderer uses.
const std::uint8_t* bakedImages(std::string_view environment) {
    // Returns a pointer into the embedded bytes, not a copy, so the caller must not free it. Null
    // stands for a missing, short, mismatched or outdated bake alike.
    const std::string_view baked = embedded(kBakedFile);
    Format::Header header{};
    // The header can be copied only when that many bytes exist; this also catches the empty view
    // of a missing file.
    if (baked.size() < sizeof header)
        return nullptr;
    // Copied rather than cast, since a character view gives no promise about the alignment a
    // Header needs.
    std::memcpy(&header, baked.data(), sizeof header);
    // The checks run left to right: the header's sizes must fit the renderer before the payload
    // size is derived from them. The total must match exactly, because the uploads read that many
    // bytes unchecked. The key of the environment bytes comes last and ties the bake to its
    // source.
    if (!Format::matchesRenderer(header) || baked.size() != sizeof header + Format::payloadBytes(header) ||
        header.sourceKey != Format::sourceKey(environment.data(), environment.size()))
        return nullptr;
    return reinterpret_cast<const std::uint8_t*>(baked.data()) + sizeof header;
}

// The order of the calls is the order of the images in the file, as each cube moves `data` on to
// the next. && evaluates left to right and stops at the first failure, so earlier images may
// already be complete when this returns false.
bool uploadLighting(const std::uint8_t* data) {
    State& g = state();
    return uploadCube(g.environment, "EnvCubemap", "EnvCubemapView", Format::kEnvironmentSize, Format::kEnvironmentMips,
                      data) &&
           uploadCube(g.irradiance, "IrradianceCubemap", "IrradianceCubemapView", Format::kIrradianceSize, 1, data) &&
           uploadCube(g.prefilter, "PrefilterCubemap", "PrefilterCubemapView", Format::kPrefilterSize,
                      Format::kPrefilterMips, data) &&
           uploadBrdf(g.brdfLut, Format::kBrdfSize, data);
}

// Hands the uploads written so far to the GPU, which copies them while the backend's start goes on; every later
// submit runs after them.
void submitUploads(const char* label) {
    State& g = state();
    // Nothing is recorded into the encoder; an empty command buffer is enough for a submit, and
    // texture writes queued earlier take effect ahead of it. If the encoder or buffer cannot be
    // made, the writes stay queued in order before whatever is submitted next.
    QvGpuCommandEncoder encoder = QvGpuDeviceCreateCommandEncoder(g.device, label);
    if (encoder == nullptr)
        return;
    QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(encoder, label);
    if (commands != nullptr) {
        QvGpuQueueSubmit(g.queue, 1, &commands);
        QvGpuCommandBufferRelease(commands);
    }
    QvGpuCommandEncoderRelease(encoder);
}

// Returns false so that each failure path in buildIbl can end with a single return statement.
bool failWithPlaceholders() {
    placeholderLighting();
    return false;
}

// Pixels from stb_image must go back through its own free function, not through delete, which is
// what unique_ptr would use by default.
struct FreeDecoded {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// One decoded image with 4 bytes per pixel. The unique_ptr makes it movable but not copyable, so
// the pixels have one owner while they wait in the vector.
struct Matcap {
    int width = 0;
    int height = 0;
    std::unique_ptr<stbi_uc, FreeDecoded> rgba;
};

} // namespace

// The images live in the shared state, so destroying any IblPass clears them for everyone who
// reads that state. Clearing the flag lets a later buildIbl upload again, and the dirty mark makes
// the scene bind group drop the views released here.
IblPass::~IblPass() {
    State& g = state();
    g.brdfLut.destroy();
    g.prefilter.destroy();
    g.irradiance.destroy();
    g.environment.destroy();
    releaseHandle(g.environmentSampler);
    g.matcapAtlas.destroy();
    g.iblBuilt = false;
    g.matcapLayers = 0;
    g.sceneBindGroupDirty = true;
}

bool IblPass::buildIbl() {
    State& g = state();
    if (g.iblBuilt)
        return true;
    if (g.device == nullptr || g.queue == nullptr)
        return false;
    // An image that was never sized gets its full dimensions with null handles. The null view
    // still counts as absent for the placeholder code, and both the upload and the placeholder
    // write their own dimensions afterwards.
    if (g.environment.size == 0)
        g.environment = {nullptr, nullptr, Format::kEnvironmentSize, Format::kEnvironmentMips};
    if (g.irradiance.size == 0)
        g.irradiance = {nullptr, nullptr, Format::kIrradianceSize, 1};
    if (g.prefilter.size == 0)
        g.prefilter = {nullptr, nullptr, Format::kPrefilterSize, Format::kPrefilterMips};
    if (g.brdfLut.width == 0)
        g.brdfLut = {nullptr, nullptr, Format::kBrdfSize, Format::kBrdfSize};
    ensureSampler();
    // Set before the outcome is known, since success and failure alike can replace the views that
    // the bind group holds.
    g.sceneBindGroupDirty = true;

    const std::string_view environment = embedded(kEnvironmentFile);
    if (environment.empty()) {
        _QvWarning() << "WebGPU IBL: HDR resource '" << kEnvironmentFile << "' not found.\n";
        return failWithPlaceholders();
    }
    // The bake read exactly these bytes, so they decode; any other file is decoded here to tell a broken image from
    // one the build did not bake.
    const std::uint8_t* baked = bakedImages(environment);
    if (baked == nullptr) {
        int width = 0, height = 0, channels = 0;
        float* pixels = stbi_loadf_from_memory(reinterpret_cast<const stbi_uc*>(environment.data()),
                                               int(environment.size()), &width, &height, &channels, 4);
        if (pixels == nullptr) {
            _QvWarning() << "WebGPU IBL: failed to decode HDR '" << kEnvironmentFile << "': " << stbi_failure_reason()
                         << "\n";
            return failWithPlaceholders();
        }
        // Only whether the decode worked matters, so the pixels are dropped at once; both outcomes
        // end in placeholders and differ in the warning.
        stbi_image_free(pixels);
        _QvWarning() << "WebGPU IBL: baked lighting '" << kBakedFile << "' is missing or was not baked from '"
                     << kEnvironmentFile << "'.\n";
        return failWithPlaceholders();
    }
    // All four are destroyed even if only one failed. If the prefilter texture could not be made,
    // the environment and irradiance cubes already have views, and the placeholder code would keep
    // them beside a black prefilter cube.
    if (!uploadLighting(baked)) {
        g.brdfLut.destroy();
        g.prefilter.destroy();
        g.irradiance.destroy();
        g.environment.destroy();
        return failWithPlaceholders();
    }
    submitUploads("IblUpload");
    // Set only after every image is uploaded, so a call that failed can be repeated; uploadCube
    // and uploadBrdf then destroy the placeholders first.
    g.iblBuilt = true;
    _QvDebug() << "WebGPU IBL: prefilter chain built (env " << g.environment.size << "^2 / irradiance "
               << g.irradiance.size << "^2 / prefilter " << g.prefilter.size << "^2 x " << g.prefilter.mipLevels
               << " mips / brdf " << g.brdfLut.width << "^2)\n";
    return true;
}

bool IblPass::buildMatcapAtlas() {
    State& g = state();
    if (g.device == nullptr || g.queue == nullptr)
        return false;
    if (g.matcapAtlas.texture != nullptr)
        return true;
    ensureSampler();
    g.sceneBindGroupDirty = true;
    std::vector<Matcap> kept;
    for (std::uint32_t i = 1; i <= kMatcapCount; ++i) {
        // A missing file is skipped like one that does not decode.
        const std::string_view bytes = embedded(std::to_string(i) + ".png");
        if (bytes.empty())
            continue;
        Matcap matcap;
        int channels = 0;
        // The final 4 asks for RGBA whatever the file stores, which the atlas format and the row
        // size further down depend on.
        matcap.rgba.reset(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                                &matcap.width, &matcap.height, &channels, 4));
        // Layers of one array texture must share a size, and the first image that decodes sets it.
        // Kept images are packed without gaps: if 1.png and 3.png fit and 2.png is missing, 3.png
        // becomes layer 1, so a layer index is not always the file number less one.
        if (matcap.rgba != nullptr &&
            (kept.empty() || (matcap.width == kept.front().width && matcap.height == kept.front().height)))
            kept.push_back(std::move(matcap));
    }
    // Shared by the three failure paths. It first destroys a texture whose view could not be made;
    // a layer count of 0 then marks the white image as not being a real matcap.
    const auto placeholderAtlas = [&g] {
        g.matcapAtlas.destroy();
        const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
        g.matcapAtlas = stubImage("MatcapAtlasFallback", QvGpuTextureFormat_RGBA8Unorm, 1, QvGpuViewDimension_2DArray,
                                  white.data(), 4);
        g.matcapLayers = 0;
        return false;
    };
    if (kept.empty()) {
        _QvWarning() << "WebGPU: matcap atlas - no matcap PNGs found in resource pack.\n";
        return placeholderAtlas();
    }
    // The first image speaks for all, since others of a different size were dropped, and the list
    // is not empty past the return above.
    const auto width = std::uint32_t(kept.front().width), height = std::uint32_t(kept.front().height);
    const auto layers = std::uint32_t(kept.size());
    const QvGpuTextureDescriptor descriptor{"MatcapAtlas",
                                            QvGpuTextureUsage_CopyDst | QvGpuTextureUsage_TextureBinding,
                                            width,
                                            height,
                                            layers,
                                            1,
                                            1,
                                            QvGpuTextureFormat_RGBA8Unorm};
    g.matcapAtlas.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
    if (g.matcapAtlas.texture == nullptr)
        return placeholderAtlas();
    // Rows as decoded, top row first; the GPU layer takes any row pitch.
    for (std::uint32_t layer = 0; layer < layers; ++layer) {
        const QvGpuTexelCopyTexture destination{g.matcapAtlas.texture, 0, {0, 0, layer}, QvGpuAspect_All};
        const QvGpuTexelCopyLayout layout{0, width * 4, height};
        const QvGpuExtent3D extent{width, height, 1};
        // WebGPU takes its copy of the pixels during this call, so the decoded images may be freed
        // on return, before the GPU has run the upload.
        QvGpuQueueWriteTexture(g.queue, &destination, kept[layer].rgba.get(), std::size_t(width) * height * 4, &layout,
                               &extent);
    }
    // The view is an array even with a single layer, the same dimension the fallback uses, so
    // either can be bound in the same slot.
    const QvGpuTextureViewDescriptor view{"MatcapAtlasView",
                                          QvGpuTextureFormat_RGBA8Unorm,
                                          QvGpuViewDimension_2DArray,
                                          0,
                                          1,
                                          0,
                                          layers,
                                          QvGpuAspect_All,
                                          0};
    g.matcapAtlas.view = QvGpuTextureCreateView(g.matcapAtlas.texture, &view);
    g.matcapAtlas.width = width;
    g.matcapAtlas.height = height;
    if (g.matcapAtlas.view == nullptr)
        return placeholderAtlas();
    submitUploads("MatcapUpload");
    g.matcapLayers = layers;
    return true;
}

} // namespace Quorvel::Renderer3D::WebGPU

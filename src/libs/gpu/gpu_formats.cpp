/*
 * Translates the GPU layer's enums into Vulkan values. Texture formats go through a table that
 * build fills once the physical device is known, since two depth formats depend on what the driver
 * supports; find then looks rows up by id, and isDepthOrStencil and sampledLayout work from the
 * aspect bits of a row. The vertex format, compare, stencil and blend translations are stateless
 * switches that need no table and return a fixed fallback for values they don't list.
 */
#include "libs/gpu/gpu_formats.h"

namespace Quorvel::Gpu {

namespace {

// True only when every requested feature bit is present, not just one of them. Only optimal tiling
// is examined, so the answer says nothing about linear images.
bool supports(VkPhysicalDevice physical, VkFormat format, VkFormatFeatureFlags features) {
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(physical, format, &properties);
    return (properties.optimalTilingFeatures & features) == features;
}

} // namespace

// Until this has run, every row has the Undefined id and find returns null for any format. Rows
// are overwritten in place, so pointers handed out by find stay valid for the table's lifetime but
// see the new contents after another build.
void FormatTable::build(VkPhysicalDevice physical) {
    constexpr VkImageAspectFlags kColour = VK_IMAGE_ASPECT_COLOR_BIT;
    constexpr VkImageAspectFlags kDepth = VK_IMAGE_ASPECT_DEPTH_BIT;
    constexpr VkImageAspectFlags kDepthStencil = VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    constexpr VkFormatFeatureFlags kDepthUse = VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT;
    // The fallback is used without a query of its own: Vulkan guarantees depth-stencil attachment
    // support for at least one format of this pair, and likewise for the depth-only pair below.
    VkFormat d24s8 = supports(physical, VK_FORMAT_D24_UNORM_S8_UINT, kDepthUse) ? VK_FORMAT_D24_UNORM_S8_UINT
                                                                                : VK_FORMAT_D32_SFLOAT_S8_UINT;
    VkFormat d24 = supports(physical, VK_FORMAT_X8_D24_UNORM_PACK32, kDepthUse) ? VK_FORMAT_X8_D24_UNORM_PACK32
                                                                                : VK_FORMAT_D32_SFLOAT;
    // Columns follow the member order of FormatInfo, so reordering its members would silently
    // shift values such as the three trailing flags. The two 24-bit-plus depth rows have 0 texel
    // bytes because their Vulkan format varies by device, while Depth32Float is always 4. The 14
    // rows leave two of the 16 slots default-initialised, with an Undefined id.
    formats_ = {{
        {QvGpuTextureFormat_R8Unorm, VK_FORMAT_R8_UNORM, 1, kColour, false, true, true},
        {QvGpuTextureFormat_RG8Sint, VK_FORMAT_R8G8_SINT, 2, kColour, true, false, false},
        {QvGpuTextureFormat_R16Float, VK_FORMAT_R16_SFLOAT, 2, kColour, false, true, true},
        {QvGpuTextureFormat_RG16Float, VK_FORMAT_R16G16_SFLOAT, 4, kColour, false, true, true},
        {QvGpuTextureFormat_R32Float, VK_FORMAT_R32_SFLOAT, 4, kColour, false, false, false},
        {QvGpuTextureFormat_RGBA32Float, VK_FORMAT_R32G32B32A32_SFLOAT, 16, kColour, false, false, false},
        {QvGpuTextureFormat_Depth32Float, VK_FORMAT_D32_SFLOAT, 4, kDepth, false, false, false},
        {QvGpuTextureFormat_Depth24Plus, d24, 0, kDepth, false, false, false},
        {QvGpuTextureFormat_RGBA8Unorm, VK_FORMAT_R8G8B8A8_UNORM, 4, kColour, false, true, true},
        {QvGpuTextureFormat_RGBA8UnormSrgb, VK_FORMAT_R8G8B8A8_SRGB, 4, kColour, false, true, true},
        {QvGpuTextureFormat_BGRA8Unorm, VK_FORMAT_B8G8R8A8_UNORM, 4, kColour, false, true, true},
        {QvGpuTextureFormat_BGRA8UnormSrgb, VK_FORMAT_B8G8R8A8_SRGB, 4, kColour, false, true, true},
        {QvGpuTextureFormat_RGBA16Float, VK_FORMAT_R16G16B16A16_SFLOAT, 8, kColour, false, true, true},
        {QvGpuTextureFormat_Depth24PlusStencil8, d24s8, 0, kDepthStencil, false, false, false},
    }};
}

const FormatInfo* FormatTable::find(QvGpuTextureFormat format) const {
    // The spare slots carry this id, so without the check the search would return an empty row
    // instead of null.
    if (format == QvGpuTextureFormat_Undefined)
        return nullptr;
    // A linear scan by id, so the order of the rows has no meaning. The result points into the
    // table and must not outlive it.
    for (const FormatInfo& info : formats_)
        if (info.id == format)
            return &info;
    return nullptr;
}

// Decided by the absence of the colour bit, so an aspect of 0 would count as depth too; every row
// that build writes has at least one aspect set.
bool isDepthOrStencil(const FormatInfo& format) {
    return (format.aspect & VK_IMAGE_ASPECT_COLOR_BIT) == 0;
}

// A depth-stencil image sampled through one aspect is still in one layout for both, which the validation layer
// names by its depth-stencil name inside a secondary command buffer: the descriptor and the barriers name it so too.
// A colour image is named by its shader-read name for the same reason: a barrier of a primary command buffer into
// the generic read-only layout is recorded under that name, and a secondary that expects the generic name is then
// reported as executed in the wrong layout.
VkImageLayout sampledLayout(const FormatInfo& format) {
    const VkImageAspectFlags both = VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    // Both bits must be set: Depth32Float has depth alone, fails this test and gets the generic
    // read-only layout below, while Depth24PlusStencil8 passes.
    if ((format.aspect & both) == both)
        return VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;
    return (format.aspect & VK_IMAGE_ASPECT_COLOR_BIT) != 0 ? VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL
                                                            : VK_IMAGE_LAYOUT_READ_ONLY_OPTIMAL;
}

VkFormat vertexFormat(QvGpuVertexFormat format) {
    switch (format) {
    case QvGpuVertexFormat_Float32:
        return VK_FORMAT_R32_SFLOAT;
    case QvGpuVertexFormat_Float32x2:
        return VK_FORMAT_R32G32_SFLOAT;
    case QvGpuVertexFormat_Float32x3:
        return VK_FORMAT_R32G32B32_SFLOAT;
    case QvGpuVertexFormat_Float32x4:
        return VK_FORMAT_R32G32B32A32_SFLOAT;
    case QvGpuVertexFormat_Unorm8x4:
        return VK_FORMAT_R8G8B8A8_UNORM;
    case QvGpuVertexFormat_Uint32:
        return VK_FORMAT_R32_UINT;
    default:
        break;
    }
    // Unlike the fallbacks of the switches below, this one is no usable format, so a caller can
    // tell an unlisted value from a translated one.
    return VK_FORMAT_UNDEFINED;
}

// Vulkan puts the incoming value on the left: with Less, a fragment depth of 0.3 passes against a
// stored 0.5. An unlisted value gives a test that always passes.
VkCompareOp compareOp(QvGpuCompare compare) {
    switch (compare) {
    case QvGpuCompare_Always:
        return VK_COMPARE_OP_ALWAYS;
    case QvGpuCompare_Never:
        return VK_COMPARE_OP_NEVER;
    case QvGpuCompare_Less:
        return VK_COMPARE_OP_LESS;
    case QvGpuCompare_LessEqual:
        return VK_COMPARE_OP_LESS_OR_EQUAL;
    case QvGpuCompare_Equal:
        return VK_COMPARE_OP_EQUAL;
    case QvGpuCompare_NotEqual:
        return VK_COMPARE_OP_NOT_EQUAL;
    case QvGpuCompare_Greater:
        return VK_COMPARE_OP_GREATER;
    case QvGpuCompare_GreaterEqual:
        return VK_COMPARE_OP_GREATER_OR_EQUAL;
    default:
        break;
    }
    return VK_COMPARE_OP_ALWAYS;
}

// The clamping operations stop at the ends of the range, so incrementing 255 in an 8-bit stencil
// leaves 255. An unlisted value leaves the stencil untouched.
VkStencilOp stencilOp(QvGpuStencilOp op) {
    switch (op) {
    case QvGpuStencilOp_Keep:
        return VK_STENCIL_OP_KEEP;
    case QvGpuStencilOp_Zero:
        return VK_STENCIL_OP_ZERO;
    case QvGpuStencilOp_Replace:
        return VK_STENCIL_OP_REPLACE;
    case QvGpuStencilOp_Invert:
        return VK_STENCIL_OP_INVERT;
    case QvGpuStencilOp_IncrementClamp:
        return VK_STENCIL_OP_INCREMENT_AND_CLAMP;
    case QvGpuStencilOp_DecrementClamp:
        return VK_STENCIL_OP_DECREMENT_AND_CLAMP;
    default:
        break;
    }
    return VK_STENCIL_OP_KEEP;
}

// Colour factors also serve for the alpha channel, where Vulkan uses the alpha component of the
// same source. An unlisted value becomes One, which leaves its term unscaled.
VkBlendFactor blendFactor(QvGpuBlendFactor factor) {
    switch (factor) {
    case QvGpuBlendFactor_Zero:
        return VK_BLEND_FACTOR_ZERO;
    case QvGpuBlendFactor_One:
        return VK_BLEND_FACTOR_ONE;
    case QvGpuBlendFactor_Src:
        return VK_BLEND_FACTOR_SRC_COLOR;
    case QvGpuBlendFactor_OneMinusSrc:
        return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
    case QvGpuBlendFactor_SrcAlpha:
        return VK_BLEND_FACTOR_SRC_ALPHA;
    case QvGpuBlendFactor_OneMinusSrcAlpha:
        return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    case QvGpuBlendFactor_Dst:
        return VK_BLEND_FACTOR_DST_COLOR;
    case QvGpuBlendFactor_OneMinusDst:
        return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
    case QvGpuBlendFactor_DstAlpha:
        return VK_BLEND_FACTOR_DST_ALPHA;
    case QvGpuBlendFactor_OneMinusDstAlpha:
        return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    case QvGpuBlendFactor_Constant:
        return VK_BLEND_FACTOR_CONSTANT_COLOR;
    case QvGpuBlendFactor_OneMinusConstant:
        return VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR;
    default:
        break;
    }
    return VK_BLEND_FACTOR_ONE;
}

// Subtract takes the destination term from the source term and ReverseSubtract the opposite: terms
// of 0.75 and 0.25 give 0.5 and -0.5. Min and Max ignore the blend factors.
VkBlendOp blendOp(QvGpuBlendOp op) {
    switch (op) {
    case QvGpuBlendOp_Add:
        return VK_BLEND_OP_ADD;
    case QvGpuBlendOp_Subtract:
        return VK_BLEND_OP_SUBTRACT;
    case QvGpuBlendOp_ReverseSubtract:
        return VK_BLEND_OP_REVERSE_SUBTRACT;
    case QvGpuBlendOp_Min:
        return VK_BLEND_OP_MIN;
    case QvGpuBlendOp_Max:
        return VK_BLEND_OP_MAX;
    default:
        break;
    }
    return VK_BLEND_OP_ADD;
}

} // namespace Quorvel::Gpu

// Texture formats of the GPU layer and the Vulkan formats under them, per device: a depth format the driver lacks
// falls back to the nearest one it has (Depth24PlusStencil8 to D32_SFLOAT_S8_UINT, Depth24Plus to D32_SFLOAT).
#pragma once

#include "libs/gpu/gpu.h"

#include <array>
#include <cstdint>

namespace Quorvel::Gpu {

struct FormatInfo {
    QvGpuTextureFormat id = QvGpuTextureFormat_Undefined;
    VkFormat vk = VK_FORMAT_UNDEFINED;
    std::uint32_t texelBytes = 0; // 0 for formats that cannot be copied to or from buffers
    VkImageAspectFlags aspect = 0;
    bool integer = false;
    bool filterable = false;
    bool blendable = false;
};

class FormatTable {
public:
    void build(VkPhysicalDevice physical);
    // Null for an unknown format.
    const FormatInfo* find(QvGpuTextureFormat format) const;

private:
    std::array<FormatInfo, 16> formats_{};
};

bool isDepthOrStencil(const FormatInfo& format);
// The layout an image of this format is sampled in.
VkImageLayout sampledLayout(const FormatInfo& format);
VkFormat vertexFormat(QvGpuVertexFormat format);
VkCompareOp compareOp(QvGpuCompare compare);
VkStencilOp stencilOp(QvGpuStencilOp op);
VkBlendFactor blendFactor(QvGpuBlendFactor factor);
VkBlendOp blendOp(QvGpuBlendOp op);

} // namespace Quorvel::Gpu

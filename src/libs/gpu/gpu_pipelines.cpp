// Shader modules, bind group layouts, pipeline layouts, bind groups (one descriptor set each) and the render and
// compute pipelines of the GPU layer, each checked before Vulkan sees it.
#include "libs/gpu/gpu_objects.h"

#include <algorithm>
#include <cstring>

using namespace Quorvel::Gpu;

namespace {

// This is the first word of a SPIR-V module in host byte order. A module stored with the opposite
// byte order gives a different first word, so readEntries refuses it.
constexpr std::uint32_t kSpirvMagic = 0x07230203;
constexpr std::uint32_t kOpEntryPoint = 15;
// These are SPIR-V execution model numbers. They must equal the operand that readEntries copies
// from each entry point instruction, because hasEntry compares the two directly.
constexpr std::uint32_t kModelVertex = 0, kModelFragment = 4, kModelCompute = 5;
// The number of sets one descriptor pool can hold. newPool also scales its descriptor counts by
// it, so changing it keeps the average room per set the same.
constexpr std::uint32_t kPoolSets = 256;

// The entry points a SPIR-V module declares, or false when the words are not a well-formed module header and
// instruction stream.
bool readEntries(const std::uint32_t* words, std::size_t count,
                 std::vector<std::pair<std::string, std::uint32_t>>& entries) {
    // The header takes five words, so a shorter stream has no room for one. The count is tested
    // first, so words[0] is not read from an empty stream.
    if (count < 5 || words[0] != kSpirvMagic)
        return false;
    std::size_t at = 5;
    while (at < count) {
        // An instruction's first word holds its length in words in the high half and its opcode in
        // the low half. For example, 0x0006000F is six words long with opcode 15, an entry point.
        std::uint32_t length = words[at] >> 16, opcode = words[at] & 0xFFFF;
        // A zero length would leave the loop on the same word forever, and a length past the end
        // would let the reads below run out of the code. Either one makes the whole module
        // malformed.
        if (length == 0 || at + length > count)
            return false;
        // An entry point has the execution model at word 1, an id at word 2 and the name from word
        // 3 on, so four words is the least that holds any name.
        if (opcode == kOpEntryPoint && length >= 4) {
            const char* name = reinterpret_cast<const char*>(&words[at + 3]);
            // The room is what is left of this instruction after its first three words. With a
            // length of 6 it is (6 - 3) * 4 = 12 bytes.
            std::size_t room = (length - 3) * 4;
            // The name ends at its zero byte, and the interface ids after it fall within the room
            // as well. strnlen stops at the zero byte, or at the end of the instruction when there
            // is none, so it cannot read into the next one.
            entries.emplace_back(std::string(name, strnlen(name, room)), words[at + 1]);
        }
        at += length;
    }
    return true;
}

// Name and stage must match in the same entry, since a module may use one name for several stages.
// A null module or name gives false, so callers may use the module without a null check of their
// own once this returns true.
bool hasEntry(const QvGpuShaderModuleImpl* module, const char* name, std::uint32_t model) {
    if (!module || !name)
        return false;
    return std::any_of(module->entries.begin(), module->entries.end(),
                       [&](const auto& entry) { return entry.first == name && entry.second == model; });
}

// The result is the union of the stages. A visibility with the vertex and fragment bits gives both
// Vulkan flags. Bits other than these three are dropped here, so the layout creation refuses them
// before it calls this.
VkShaderStageFlags stages(std::uint32_t visibility) {
    VkShaderStageFlags flags = 0;
    if (visibility & QvGpuShaderStage_Vertex)
        flags |= VK_SHADER_STAGE_VERTEX_BIT;
    if (visibility & QvGpuShaderStage_Fragment)
        flags |= VK_SHADER_STAGE_FRAGMENT_BIT;
    if (visibility & QvGpuShaderStage_Compute)
        flags |= VK_SHADER_STAGE_COMPUTE_BIT;
    return flags;
}

// Layout creation and bind group creation both take the type from here, which keeps each
// descriptor write equal to the type its layout was made with, as Vulkan demands. An unknown
// binding type gives VK_DESCRIPTOR_TYPE_MAX_ENUM, which layout creation tests for.
VkDescriptorType descriptorType(const QvGpuBindGroupLayoutEntry& e) {
    switch (e.type) {
    case QvGpuBindingType_UniformBuffer:
        return e.hasDynamicOffset ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    case QvGpuBindingType_StorageBuffer:
    // Vulkan has no separate descriptor type for read-only storage, so both kinds share one. The
    // difference survives in the layout's entries, in the vertex stage check and in the flag
    // stored with each bound buffer.
    case QvGpuBindingType_ReadOnlyStorageBuffer:
        return e.hasDynamicOffset ? VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC : VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    case QvGpuBindingType_FilteringSampler:
    case QvGpuBindingType_NonFilteringSampler:
        return VK_DESCRIPTOR_TYPE_SAMPLER;
    case QvGpuBindingType_Texture:
        return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
    case QvGpuBindingType_StorageTexture:
        return VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    default:
        break;
    }
    return VK_DESCRIPTOR_TYPE_MAX_ENUM;
}

bool knownBlend(const QvGpuBlendState& b) {
    // The cast to unsigned turns a negative value into a very large one, so a single upper bound
    // rejects both ends. The test relies on the named constants being the highest values of their
    // enums.
    auto component = [](const QvGpuBlendComponent& c) {
        return unsigned(c.operation) <= QvGpuBlendOp_Max &&
               unsigned(c.srcFactor) <= QvGpuBlendFactor_OneMinusConstant &&
               unsigned(c.dstFactor) <= QvGpuBlendFactor_OneMinusConstant;
    };
    return component(b.color) && component(b.alpha);
}

// This uses the same unsigned range test as knownBlend. It has to pass before depthState hands the
// values to compareOp and stencilOp.
bool knownStencil(const QvGpuStencilFace& f) {
    return unsigned(f.compare) <= QvGpuCompare_GreaterEqual && unsigned(f.failOp) <= QvGpuStencilOp_DecrementClamp &&
           unsigned(f.depthFailOp) <= QvGpuStencilOp_DecrementClamp &&
           unsigned(f.passOp) <= QvGpuStencilOp_DecrementClamp;
}

bool isBuffer(QvGpuBindingType type) {
    return type == QvGpuBindingType_UniformBuffer || type == QvGpuBindingType_StorageBuffer ||
           type == QvGpuBindingType_ReadOnlyStorageBuffer;
}

// The new pool joins the device's list at once and stays there after its sets are freed, so later
// bind groups can reuse its space. On failure the list is left unchanged and the result is null.
VkDescriptorPool newPool(QvGpuDeviceImpl* d) {
    // The counts are totals for the whole pool, not limits per set. With 256 sets there are 2048
    // sampled images, an average of 8 for each set, and one set may take more while others take
    // fewer.
    VkDescriptorPoolSize sizes[] = {
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kPoolSets * 4}, {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, kPoolSets},
        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kPoolSets * 4}, {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC, kPoolSets},
        {VK_DESCRIPTOR_TYPE_SAMPLER, kPoolSets * 2},        {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, kPoolSets * 8},
        {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, kPoolSets * 2},
    };
    auto info = vkStruct<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    // Without this flag Vulkan does not allow vkFreeDescriptorSets on the pool's sets, which the
    // bind group destructor calls for its single set.
    info.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    info.maxSets = kPoolSets;
    info.poolSizeCount = static_cast<std::uint32_t>(std::size(sizes));
    info.pPoolSizes = sizes;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (vkCreateDescriptorPool(d->device, &info, nullptr, &pool) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    d->descriptorPools.push_back(pool);
    return pool;
}

// Besides the set, the caller gets the pool it came from, because the set must later be freed to
// that same pool. Both outputs are meaningful only when the result is true.
bool allocateSet(QvGpuDeviceImpl* d, VkDescriptorSetLayout layout, VkDescriptorSet& set, VkDescriptorPool& pool) {
    auto info = vkStruct<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    info.descriptorSetCount = 1;
    info.pSetLayouts = &layout;
    // The newest pool first: older ones are mostly full.
    for (auto it = d->descriptorPools.rbegin(); it != d->descriptorPools.rend(); ++it) {
        info.descriptorPool = *it;
        // A failure here only means trying the next pool. Sets freed by released bind groups can
        // make room in an older pool again, which is why the walk covers the whole list before a
        // new pool is made.
        if (vkAllocateDescriptorSets(d->device, &info, &set) == VK_SUCCESS) {
            pool = *it;
            return true;
        }
    }
    // This is reached when no existing pool could serve the layout, including the first bind group
    // of a device, when the list is still empty.
    info.descriptorPool = newPool(d);
    if (!info.descriptorPool || vkAllocateDescriptorSets(d->device, &info, &set) != VK_SUCCESS)
        return false;
    pool = info.descriptorPool;
    return true;
}

// A layout that binds nothing, for pipelines made without one.
Ref<QvGpuPipelineLayoutImpl> emptyLayout(QvGpuDeviceImpl* d) {
    // Zero layouts with a null array passes the checks of QvGpuDeviceCreatePipelineLayout, which
    // tests the pointer only when the count is not zero.
    QvGpuPipelineLayoutDescriptor none{};
    // The true argument makes the Ref take over the reference the create function returned, rather
    // than add a second one. If creation failed, the Ref is empty and the error has already been
    // reported.
    return Ref<QvGpuPipelineLayoutImpl>(QvGpuDeviceCreatePipelineLayout(d, &none), true);
}

} // namespace

// The handle is null when vkCreateShaderModule failed. The device reference is still held while
// this body runs, because members are destroyed after it, so device->device can be used here. The
// other destructors below rely on the same order.
QvGpuShaderModuleImpl::~QvGpuShaderModuleImpl() {
    if (module)
        vkDestroyShaderModule(device->device, module, nullptr);
}
QvGpuBindGroupLayoutImpl::~QvGpuBindGroupLayoutImpl() {
    if (layout)
        vkDestroyDescriptorSetLayout(device->device, layout, nullptr);
}
QvGpuPipelineLayoutImpl::~QvGpuPipelineLayoutImpl() {
    if (layout)
        vkDestroyPipelineLayout(device->device, layout, nullptr);
}
// A group can be dropped during validation, before a set was allocated for it, hence the check.
// The set goes back to the pool recorded by allocateSet, and the pool itself stays with the
// device.
QvGpuBindGroupImpl::~QvGpuBindGroupImpl() {
    if (set)
        vkFreeDescriptorSets(device->device, pool, 1, &set);
}
QvGpuRenderPipelineImpl::~QvGpuRenderPipelineImpl() {
    if (pipeline)
        vkDestroyPipeline(device->device, pipeline, nullptr);
}
QvGpuComputePipelineImpl::~QvGpuComputePipelineImpl() {
    if (pipeline)
        vkDestroyPipeline(device->device, pipeline, nullptr);
}

extern "C" {

QvGpuShaderModule QvGpuDeviceCreateShaderModule(QvGpuDevice device, const QvGpuShaderModuleDescriptor* descriptor) {
    // When there is no usable device the result is null and nothing is reported, because errors
    // are reported through the device itself. The other create functions begin the same way.
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    // codeSize counts bytes while readEntries counts words, so a size that is not a multiple of 4
    // is refused before the division. 22 bytes fail here, and 20 bytes are the shortest that can
    // hold a header.
    if (!descriptor || !descriptor->code || descriptor->codeSize % 4 ||
        !readEntries(descriptor->code, descriptor->codeSize / 4, entries)) {
        d->error(QvGpuErrorType_Validation, "createShaderModule: the code is not a SPIR-V module");
        return nullptr;
    }
    auto info = vkStruct<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    info.codeSize = descriptor->codeSize;
    info.pCode = descriptor->code;
    auto* module = new QvGpuShaderModuleImpl;
    module->device = Ref<QvGpuDeviceImpl>(d);
    // The entry list is kept because a VkShaderModule cannot be asked for its entry points later.
    // Pipeline creation checks names and stages against this list.
    module->entries = std::move(entries);
    if (vkCreateShaderModule(d->device, &info, nullptr, &module->module) != VK_SUCCESS) {
        // Nulling the handle keeps the destructor from destroying something that was never
        // created. The release then drops the only reference, which also gives back the device
        // reference. The other create functions clean up in the same way.
        module->module = VK_NULL_HANDLE;
        release(module);
        d->error(QvGpuErrorType_Validation, "createShaderModule: the driver refused the module");
        return nullptr;
    }
    return module;
}

// Pipelines keep no reference to their shader modules. Vulkan lets a module be destroyed once the
// pipelines using it are built, so the caller may release it then.
void QvGpuShaderModuleRelease(QvGpuShaderModule module) {
    release(module);
}

QvGpuBindGroupLayout QvGpuDeviceCreateBindGroupLayout(QvGpuDevice device,
                                                      const QvGpuBindGroupLayoutDescriptor* descriptor) {
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    // Every use of this comes before a Vulkan object or layout object exists, so reporting and
    // returning null is all the cleanup needed.
    auto fail = [&](const char* message) -> QvGpuBindGroupLayout {
        d->error(QvGpuErrorType_Validation, std::string("createBindGroupLayout: ") + message);
        return nullptr;
    };
    if (!descriptor || (descriptor->entryCount && !descriptor->entries))
        return fail("no descriptor");
    std::vector<QvGpuBindGroupLayoutEntry> entries;
    for (std::uint32_t i = 0; i < descriptor->entryCount; ++i) {
        const QvGpuBindGroupLayoutEntry& in = descriptor->entries[i];
        QvGpuBindGroupLayoutEntry e{}; // copied field by field, so padding compares equal
        e.binding = in.binding;
        e.visibility = in.visibility;
        e.type = in.type;
        e.hasDynamicOffset = in.hasDynamicOffset ? 1 : 0;
        // A sample type means something only for sampled textures. Resetting it for the others
        // keeps a stray value in the caller's entry from making two equal layouts look different.
        e.sampleType = in.type == QvGpuBindingType_Texture ? in.sampleType : QvGpuSampleType{};
        // The default is applied before the checks below, so a storage texture with an undefined
        // dimension counts as 2D and passes.
        e.viewDimension = in.viewDimension == QvGpuViewDimension_Undefined ? QvGpuViewDimension_2D : in.viewDimension;
        e.multisampled = in.multisampled ? 1 : 0;
        e.storageFormat = in.storageFormat;
        // This comes before the other checks, so they deal only with binding types that have a
        // Vulkan counterpart.
        if (descriptorType(e) == VK_DESCRIPTOR_TYPE_MAX_ENUM)
            return fail("unknown binding type");
        if (e.hasDynamicOffset && !isBuffer(e.type))
            return fail("only buffers take dynamic offsets");
        if (e.type == QvGpuBindingType_Texture &&
            (e.sampleType < QvGpuSampleType_Float || e.sampleType > QvGpuSampleType_Uint))
            return fail("a texture binding needs a sample type");
        if (e.type == QvGpuBindingType_StorageTexture &&
            (e.storageFormat != QvGpuTextureFormat_R32Float || e.viewDimension != QvGpuViewDimension_2D))
            return fail("storage textures are read-write R32Float 2D");
        // The three known stage bits make up the mask 7. A visibility of 0 would make a binding no
        // stage can see, and 8 or more carries a bit that stages would silently drop.
        if (e.visibility == 0 || (e.visibility & ~7u))
            return fail("visibility is empty or unknown");
        // Read-only storage buffers are not listed, so they remain allowed in vertex shaders.
        if ((e.visibility & QvGpuShaderStage_Vertex) &&
            (e.type == QvGpuBindingType_StorageBuffer || e.type == QvGpuBindingType_StorageTexture))
            return fail("writable storage in a vertex shader");
        entries.push_back(e);
    }
    // Sorting brings equal binding numbers next to each other, so the neighbour check below finds
    // every duplicate: 2, 0, 2 becomes 0, 2, 2. Gaps between numbers are allowed. It also fixes
    // the order in which bind groups later collect their dynamic offsets.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.binding < b.binding; });
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].binding == entries[i - 1].binding)
            return fail("a binding number occurs twice");
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    std::uint32_t dynamic = 0;
    for (const QvGpuBindGroupLayoutEntry& e : entries) {
        // Each binding is a single descriptor, never an array, which is why bind group creation
        // writes one descriptor per entry.
        bindings.push_back({e.binding, descriptorType(e), 1, stages(e.visibility), nullptr});
        dynamic += e.hasDynamicOffset ? 1 : 0;
    }
    auto info = vkStruct<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    info.bindingCount = static_cast<std::uint32_t>(bindings.size());
    info.pBindings = bindings.data();
    auto* layout = new QvGpuBindGroupLayoutImpl;
    layout->device = Ref<QvGpuDeviceImpl>(d);
    // The entries can be moved away here because info points into bindings, which was filled from
    // them and stays alive until the Vulkan call. Bind group creation reads the moved entries as
    // its slots.
    layout->entries = std::move(entries);
    layout->dynamicCount = dynamic;
    if (vkCreateDescriptorSetLayout(d->device, &info, nullptr, &layout->layout) != VK_SUCCESS) {
        layout->layout = VK_NULL_HANDLE;
        release(layout);
        d->error(QvGpuErrorType_OutOfMemory, "createBindGroupLayout: out of memory");
        return nullptr;
    }
    return layout;
}

// Pipeline layouts and bind groups hold their own references to the layout, so the caller may
// release it while they are in use.
void QvGpuBindGroupLayoutRelease(QvGpuBindGroupLayout layout) {
    release(layout);
}

QvGpuPipelineLayout QvGpuDeviceCreatePipelineLayout(QvGpuDevice device,
                                                    const QvGpuPipelineLayoutDescriptor* descriptor) {
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    // The pointer may be null only when the count is 0, which emptyLayout depends on. The count is
    // held to the device limit before anything is allocated.
    if (!descriptor || (descriptor->layoutCount && !descriptor->layouts) ||
        descriptor->layoutCount > d->limits.maxBindGroups) {
        d->error(QvGpuErrorType_Validation, "createPipelineLayout: no descriptor, or more groups than maxBindGroups");
        return nullptr;
    }
    auto* layout = new QvGpuPipelineLayoutImpl;
    layout->device = Ref<QvGpuDeviceImpl>(d);
    std::vector<VkDescriptorSetLayout> sets;
    // The position in the array becomes the set number in the shaders, so layouts[1] serves set 1.
    // Order matters, and a null in the middle is an error, not an empty set.
    for (std::uint32_t i = 0; i < descriptor->layoutCount; ++i) {
        QvGpuBindGroupLayoutImpl* group = descriptor->layouts[i];
        if (!group || group->device.get() != d) {
            release(layout);
            d->error(QvGpuErrorType_Validation,
                     "createPipelineLayout: a bind group layout is null or of another device");
            return nullptr;
        }
        // The reference keeps each group layout alive as long as the pipeline layout, and groups
        // stays in the same order as the Vulkan set numbers.
        layout->groups.emplace_back(group);
        sets.push_back(group->layout);
    }
    auto info = vkStruct<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    info.setLayoutCount = static_cast<std::uint32_t>(sets.size());
    info.pSetLayouts = sets.data();
    if (vkCreatePipelineLayout(d->device, &info, nullptr, &layout->layout) != VK_SUCCESS) {
        layout->layout = VK_NULL_HANDLE;
        release(layout);
        d->error(QvGpuErrorType_OutOfMemory, "createPipelineLayout: out of memory");
        return nullptr;
    }
    return layout;
}

void QvGpuPipelineLayoutRelease(QvGpuPipelineLayout layout) {
    release(layout);
}

QvGpuBindGroup QvGpuDeviceCreateBindGroup(QvGpuDevice device, const QvGpuBindGroupDescriptor* descriptor) {
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    std::string problem;
    auto fail = [&](const std::string& message) -> QvGpuBindGroup {
        d->error(QvGpuErrorType_Validation, "createBindGroup: " + message);
        return nullptr;
    };
    if (!descriptor || !descriptor->layout || (descriptor->entryCount && !descriptor->entries))
        return fail("no descriptor or no layout");
    QvGpuBindGroupLayoutImpl* layout = descriptor->layout;
    // Equal counts together with the search below prove a one-to-one match, since binding numbers
    // in a layout are unique. For slots 0 and 1, entries 0 and 0 have the right count, but slot 1
    // then finds nothing and fails. No separate check for duplicates is needed.
    if (descriptor->entryCount != layout->entries.size())
        return fail("the entries do not match the layout's bindings one to one");
    // The Ref takes over the reference the new object starts with, so each early return below
    // destroys the half-built group and gives up the resources it has collected so far.
    auto group = Ref<QvGpuBindGroupImpl>(new QvGpuBindGroupImpl, true);
    group->device = Ref<QvGpuDeviceImpl>(d);
    group->layout = Ref<QvGpuBindGroupLayoutImpl>(layout);
    std::vector<VkWriteDescriptorSet> writes;
    // Both arrays get their full size up front because the writes keep pointers into them. Growing
    // them inside the loop could move the elements and leave earlier writes pointing at freed
    // memory.
    std::vector<VkDescriptorBufferInfo> bufferInfos(layout->entries.size());
    std::vector<VkDescriptorImageInfo> imageInfos(layout->entries.size());
    // The loop follows the layout's sorted entries, not the caller's order, so the entries of a
    // descriptor may come in any order.
    for (std::size_t i = 0; i < layout->entries.size(); ++i) {
        const QvGpuBindGroupLayoutEntry& slot = layout->entries[i];
        const QvGpuBindGroupEntry* entry = nullptr;
        for (std::uint32_t j = 0; j < descriptor->entryCount; ++j)
            if (descriptor->entries[j].binding == slot.binding)
                entry = &descriptor->entries[j];
        std::string where = "binding " + std::to_string(slot.binding) + ": ";
        if (!entry)
            return fail(where + "no entry");
        auto write = vkStruct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstBinding = slot.binding;
        write.descriptorCount = 1;
        write.descriptorType = descriptorType(slot);
        if (isBuffer(slot.type)) {
            QvGpuBufferImpl* b = entry->buffer;
            if (!b || b->device.get() != d || b->destroyed)
                return fail(where + "no buffer, a destroyed one or one of another device");
            bool uniform = slot.type == QvGpuBindingType_UniformBuffer;
            if (!(b->usage & (uniform ? QvGpuBufferUsage_Uniform : QvGpuBufferUsage_Storage)))
                return fail(where + "the buffer's usage does not allow this binding");
            // A size of 0 means the rest of the buffer. With a 1024 byte buffer and offset 256 it
            // becomes 768. An offset past the end gives 0 rather than wrapping around, and the
            // check below refuses it.
            std::uint64_t size = entry->size ? entry->size : (entry->offset <= b->size ? b->size - entry->offset : 0);
            std::uint32_t alignment =
                uniform ? d->limits.minUniformBufferOffsetAlignment : d->limits.minStorageBufferOffsetAlignment;
            // The offset is compared with the buffer size before the subtraction, so b->size -
            // entry->offset cannot wrap. Comparing size with that difference also avoids adding
            // offset and size, which could overflow for huge values.
            if (entry->offset % alignment || entry->offset > b->size || size > b->size - entry->offset || size == 0)
                return fail(where + "the range is unaligned, empty or outside the buffer");
            // This tests the resolved size, so a binding that asks for the rest of a large buffer
            // can fail here although the entry gave no size.
            if (size > (uniform ? d->limits.maxUniformBufferBindingSize : d->limits.maxStorageBufferBindingSize))
                return fail(where + "the range is beyond the binding size limit");
            bufferInfos[i] = {b->buffer, entry->offset, size};
            write.pBufferInfo = &bufferInfos[i];
            // The reference keeps the buffer object alive as long as the group. The first flag is
            // true only for writable storage, and the second tells whether the binding takes a
            // dynamic offset.
            group->buffers.push_back({Ref<QvGpuBufferImpl>(b), entry->offset, size,
                                      slot.type == QvGpuBindingType_StorageBuffer, slot.hasDynamicOffset != 0});
            if (slot.hasDynamicOffset) {
                // A storage buffer, or one bound as storage, takes the storage alignment.
                bool storage = slot.type == QvGpuBindingType_StorageBuffer || !(b->usage & QvGpuBufferUsage_Uniform);
                // Dynamics are added in rising binding order, the order in which Vulkan takes the
                // dynamic offsets of a set. The second value is how far the range can still move:
                // a 1024 byte buffer bound at 256 for 256 bytes leaves 1024 - 256 - 256 = 512.
                group->dynamics.push_back(
                    {storage ? d->limits.minStorageBufferOffsetAlignment : d->limits.minUniformBufferOffsetAlignment,
                     b->size - entry->offset - size});
            }
        } else if (slot.type == QvGpuBindingType_FilteringSampler ||
                   slot.type == QvGpuBindingType_NonFilteringSampler) {
            if (!entry->sampler || entry->sampler->device.get() != d)
                return fail(where + "no sampler, or one of another device");
            imageInfos[i].sampler = entry->sampler->sampler;
            write.pImageInfo = &imageInfos[i];
            group->samplers.emplace_back(entry->sampler);
        } else {
            QvGpuTextureViewImpl* v = entry->view;
            if (!v || v->texture->device.get() != d || v->texture->destroyed)
                return fail(where + "no view, a destroyed texture or one of another device");
            const FormatInfo& format = *v->texture->format;
            bool storage = slot.type == QvGpuBindingType_StorageTexture;
            if (!(v->usage & (storage ? QvGpuTextureUsage_StorageBinding : QvGpuTextureUsage_TextureBinding)))
                return fail(where + "the view's usage does not allow this binding");
            if (v->dimension != slot.viewDimension)
                return fail(where + "the view's dimension differs from the layout's");
            // Both sides are reduced to a yes or no, so the exact sample count does not matter. A
            // texture with 4 samples in a slot that is not multisampled gives true against false
            // and fails.
            if ((v->texture->samples > 1) != (slot.multisampled != 0))
                return fail(where + "multisampling differs from the layout's");
            // Vulkan requires an image view in a descriptor to have only one of the depth and
            // stencil aspects. A view of just one of them passes on to the sample type check.
            if (v->aspect == (VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT))
                return fail(where + "a depth-stencil view must select one aspect to be bound");
            if (storage) {
                // Layout creation has already limited storage slots to one format and dimension,
                // so comparing with the slot is enough here. A storage descriptor reaches a single
                // mip level, hence the exact count.
                if (format.id != slot.storageFormat || v->mipCount != 1)
                    return fail(where + "a storage view must have the layout's format and one mip");
            } else {
                bool depth = v->aspect & VK_IMAGE_ASPECT_DEPTH_BIT;
                bool ok = false;
                // The slot's sample type decides what the view must offer. Float is the strict
                // case and needs a filterable format, while UnfilterableFloat takes any colour
                // format that is not integer, filterable ones included. Depth views fit only the
                // Depth type.
                switch (slot.sampleType) {
                case QvGpuSampleType_Float:
                    ok = !depth && !format.integer && format.filterable;
                    break;
                case QvGpuSampleType_UnfilterableFloat:
                    ok = !depth && !format.integer;
                    break;
                case QvGpuSampleType_Depth:
                    ok = depth;
                    break;
                case QvGpuSampleType_Sint:
                case QvGpuSampleType_Uint:
                    ok = !depth && format.integer;
                    break;
                default:
                    break;
                }
                if (!ok)
                    return fail(where + "the view's format does not fit the layout's sample type");
            }
            imageInfos[i].imageView = v->view;
            // The descriptor states the layout the image will have when shaders access it. Vulkan
            // needs the general layout for storage images, while sampled ones use the layout that
            // sampledLayout gives for the format.
            imageInfos[i].imageLayout = storage ? VK_IMAGE_LAYOUT_GENERAL : sampledLayout(*v->texture->format);
            write.pImageInfo = &imageInfos[i];
            // The storage flag stays with the view, so the group still tells storage use from
            // sampling after the descriptor is gone.
            group->views.push_back({Ref<QvGpuTextureViewImpl>(v), storage});
        }
        writes.push_back(write);
    }
    // The set is allocated only after every entry has passed, so a validation failure never uses
    // up pool space.
    if (!allocateSet(d, layout->layout, group->set, group->pool)) {
        d->error(QvGpuErrorType_OutOfMemory, "createBindGroup: out of descriptor memory");
        return nullptr;
    }
    // The writes were built before the set existed, so their target is filled in now. Vulkan reads
    // the buffer and image infos during the update call, and the local arrays may go away
    // afterwards.
    for (VkWriteDescriptorSet& write : writes)
        write.dstSet = group->set;
    vkUpdateDescriptorSets(d->device, static_cast<std::uint32_t>(writes.size()), writes.data(), 0, nullptr);
    // The local Ref drops its reference on return. The extra one taken here is what the caller
    // receives: the count goes from 1 to 2 and back to 1.
    retain(group.get());
    return group.get();
}

void QvGpuBindGroupRelease(QvGpuBindGroup group) {
    release(group);
}

} // extern "C"

namespace {

// The reason the descriptor's stages and fixed-function choices cannot make a pipeline, or null.
const char* stageProblem(const QvGpuDeviceImpl* d, const QvGpuRenderPipelineDescriptor& p) {
    if (!hasEntry(p.vertexModule, p.vertexEntry, kModelVertex))
        return "the vertex module has no such vertex entry point";
    if (p.fragmentModule && !hasEntry(p.fragmentModule, p.fragmentEntry, kModelFragment))
        return "the fragment module has no such fragment entry point";
    if (p.targetCount > d->limits.maxColorAttachments || (p.targetCount && !p.targets))
        return "too many colour targets";
    // Leaving out the fragment stage is allowed, for example to draw depth only, but then there is
    // nothing to write colours.
    if (!p.fragmentModule && p.targetCount)
        return "colour targets without a fragment stage";
    // 0 stands for 1 sample. Pipeline creation repeats this default when it fills the multisample
    // state, so the two must stay alike.
    std::uint32_t samples = p.sampleCount ? p.sampleCount : 1;
    if (samples != 1 && samples != 4)
        return "sample count must be 1 or 4";
    if (p.topology != QvGpuTopology_TriangleList && p.topology != QvGpuTopology_LineList)
        return "unknown topology";
    if (unsigned(p.cullMode) > QvGpuCullMode_Back || unsigned(p.frontFace) > QvGpuFrontFace_CW)
        return "unknown cull mode or front face";
    return nullptr;
}

// Holds the arrays that the Vulkan vertex input state points into, so it must outlive the pipeline
// creation call.
struct VertexInput {
    std::vector<VkVertexInputBindingDescription> bindings;
    std::vector<VkVertexInputAttributeDescription> attributes;
};

// The vertex buffer layouts in Vulkan's terms; the reason they are invalid, or null.
const char* vertexInput(const QvGpuRenderPipelineDescriptor& p, VertexInput& input) {
    if (p.vertexBufferCount && !p.vertexBuffers)
        return "no vertex buffer layouts";
    for (std::uint32_t i = 0; i < p.vertexBufferCount; ++i) {
        const QvGpuVertexBufferLayout& b = p.vertexBuffers[i];
        // A stride of 12 passes and 14 does not, while 0 is accepted. The upper bound also means
        // the narrowing to 32 bits below loses nothing.
        if (b.stride % 4 || b.stride > 2048 || (b.attributeCount && !b.attributes))
            return "a vertex stride is unaligned or too large";
        // The index in the caller's array becomes the Vulkan binding number, and the attributes
        // below carry the same number to find their buffer. Any step mode other than instance
        // counts as per vertex.
        input.bindings.push_back(
            {i, static_cast<std::uint32_t>(b.stride),
             b.stepMode == QvGpuStepMode_Instance ? VK_VERTEX_INPUT_RATE_INSTANCE : VK_VERTEX_INPUT_RATE_VERTEX});
        for (std::uint32_t j = 0; j < b.attributeCount; ++j) {
            VkFormat format = vertexFormat(b.attributes[j].format);
            if (format == VK_FORMAT_UNDEFINED || b.attributes[j].offset % 4)
                return "a vertex attribute has an unknown format or an unaligned offset";
            input.attributes.push_back(
                {b.attributes[j].location, i, format, static_cast<std::uint32_t>(b.attributes[j].offset)});
        }
    }
    return nullptr;
}

// Three parallel arrays with one element per target. Formats and blends are pointed at by the
// Vulkan structures, while the ids end up in the finished pipeline.
struct ColorTargets {
    std::vector<VkFormat> formats;
    std::vector<VkPipelineColorBlendAttachmentState> blends;
    std::vector<QvGpuTextureFormat> ids;
};

// The colour targets' formats and blends; the reason they are invalid, or null.
const char* colorTargets(const QvGpuDeviceImpl* d, const QvGpuRenderPipelineDescriptor& p, ColorTargets& targets) {
    // The index into p.targets is valid because stageProblem has already refused a null array with
    // a count above 0.
    for (std::uint32_t i = 0; i < p.targetCount; ++i) {
        const QvGpuColorTarget& t = p.targets[i];
        const FormatInfo* format = d->formats.find(t.format);
        if (!format || isDepthOrStencil(*format))
            return "a colour target has no colour format";
        if (t.blend && !format->blendable)
            return "blending on a format that cannot blend";
        if (t.writeMask & ~0xFu)
            return "unknown write mask bits";
        if (t.blend && !knownBlend(*t.blend))
            return "a blend has an unknown operation or factor";
        VkPipelineColorBlendAttachmentState blend{};
        // The mask reaches Vulkan without conversion, so its four bits must have the values of
        // Vulkan's colour component flags. The blend state starts at zero, so a target without a
        // blend gets blending off but keeps its write mask.
        blend.colorWriteMask = t.writeMask;
        if (t.blend) {
            blend.blendEnable = VK_TRUE;
            blend.colorBlendOp = blendOp(t.blend->color.operation);
            blend.srcColorBlendFactor = blendFactor(t.blend->color.srcFactor);
            blend.dstColorBlendFactor = blendFactor(t.blend->color.dstFactor);
            blend.alphaBlendOp = blendOp(t.blend->alpha.operation);
            blend.srcAlphaBlendFactor = blendFactor(t.blend->alpha.srcFactor);
            blend.dstAlphaBlendFactor = blendFactor(t.blend->alpha.dstFactor);
        }
        targets.formats.push_back(format->vk);
        targets.blends.push_back(blend);
        targets.ids.push_back(t.format);
    }
    return nullptr;
}

// The depth-stencil format (null without a depth-stencil state); the reason the state is invalid, or null.
const char* depthStencilFormat(const QvGpuDeviceImpl* d, const QvGpuRenderPipelineDescriptor& p,
                               const FormatInfo*& format) {
    // The output is cleared first, so a null format together with a null return means that the
    // pipeline has no depth-stencil state. With a state present, a null return guarantees a valid
    // format.
    format = nullptr;
    if (!p.depthStencil)
        return nullptr;
    format = d->formats.find(p.depthStencil->format);
    if (!format || !isDepthOrStencil(*format))
        return "the depth-stencil state has no depth format";
    const QvGpuDepthStencilState& s = *p.depthStencil;
    if (!knownStencil(s.stencilFront) || !knownStencil(s.stencilBack) ||
        unsigned(s.depthCompare) > QvGpuCompare_GreaterEqual)
        return "the depth-stencil state has an unknown comparison or stencil operation";
    return nullptr;
}

VkPipelineRasterizationStateCreateInfo rasterState(const QvGpuDeviceImpl* d, const QvGpuRenderPipelineDescriptor& p) {
    auto raster =
        vkStruct<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = p.cullMode == QvGpuCullMode_Back    ? VK_CULL_MODE_BACK_BIT
                      : p.cullMode == QvGpuCullMode_Front ? VK_CULL_MODE_FRONT_BIT
                                                          : VK_CULL_MODE_NONE;
    // The viewport is flipped to give y up, which mirrors the winding seen in framebuffer space.
    raster.frontFace = p.frontFace == QvGpuFrontFace_CW ? VK_FRONT_FACE_CLOCKWISE : VK_FRONT_FACE_COUNTER_CLOCKWISE;
    // Vulkan allows other line widths only with the wide lines feature, so line lists are drawn at
    // width 1.
    raster.lineWidth = 1.0f;
    // Bias is switched on only when the constant or the slope part is not zero. A clamp alone has
    // nothing to limit and leaves it off.
    if (p.depthStencil && (p.depthStencil->depthBias || p.depthStencil->depthBiasSlopeScale)) {
        raster.depthBiasEnable = VK_TRUE;
        raster.depthBiasConstantFactor = static_cast<float>(p.depthStencil->depthBias);
        raster.depthBiasSlopeFactor = p.depthStencil->depthBiasSlopeScale;
        // Vulkan demands a clamp of 0 when the device lacks the depth bias clamp feature. On such
        // a device the requested clamp is ignored without an error.
        raster.depthBiasClamp = d->depthBiasClamp ? p.depthStencil->depthBiasClamp : 0.0f;
    }
    return raster;
}

VkPipelineDepthStencilStateCreateInfo depthState(const QvGpuRenderPipelineDescriptor& p,
                                                 const FormatInfo* depthFormat) {
    auto depth =
        vkStruct<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    if (!p.depthStencil)
        return depth;
    const QvGpuDepthStencilState& s = *p.depthStencil;
    // The test stays on even for a comparison that always passes, because Vulkan writes depth only
    // while the depth test is enabled. Always with depthWrite set thus still writes.
    depth.depthTestEnable = VK_TRUE;
    depth.depthWriteEnable = s.depthWrite ? VK_TRUE : VK_FALSE;
    depth.depthCompareOp = compareOp(s.depthCompare);
    // Both faces share the read and write masks of the state. The reference value is left out
    // because the pipeline makes it dynamic.
    auto face = [&](const QvGpuStencilFace& f) {
        VkStencilOpState op{};
        op.failOp = stencilOp(f.failOp);
        op.passOp = stencilOp(f.passOp);
        op.depthFailOp = stencilOp(f.depthFailOp);
        op.compareOp = compareOp(f.compare);
        op.compareMask = s.stencilReadMask;
        op.writeMask = s.stencilWriteMask;
        return op;
    };
    depth.front = face(s.stencilFront);
    depth.back = face(s.stencilBack);
    // A face that always passes and keeps the value in every case neither rejects a fragment nor
    // changes the stencil buffer.
    auto trivial = [](const QvGpuStencilFace& f) {
        return f.compare == QvGpuCompare_Always && f.failOp == QvGpuStencilOp_Keep &&
               f.depthFailOp == QvGpuStencilOp_Keep && f.passOp == QvGpuStencilOp_Keep;
    };
    // The stencil test runs when the format has a stencil aspect and at least one face does
    // something. Always with a pass operation other than Keep is enough to turn it on. depthFormat
    // is not null here, since depthStencilFormat succeeded for the same descriptor.
    depth.stencilTestEnable =
        (depthFormat->aspect & VK_IMAGE_ASPECT_STENCIL_BIT) && !(trivial(s.stencilFront) && trivial(s.stencilBack));
    return depth;
}

} // namespace

extern "C" {

QvGpuRenderPipeline QvGpuDeviceCreateRenderPipeline(QvGpuDevice device,
                                                    const QvGpuRenderPipelineDescriptor* descriptor) {
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    auto fail = [&](const char* message) -> QvGpuRenderPipeline {
        d->error(QvGpuErrorType_Validation, std::string("createRenderPipeline: ") + message);
        return nullptr;
    };
    if (!descriptor)
        return fail("no descriptor");
    const QvGpuRenderPipelineDescriptor& p = *descriptor;
    VertexInput input;
    ColorTargets targets;
    const FormatInfo* depthFormat = nullptr;
    // stageProblem goes first because colorTargets depends on its pointer check. The four helpers
    // only return a reason, and the report happens here once, for the first problem found.
    if (const char* problem = stageProblem(d, p))
        return fail(problem);
    if (const char* problem = vertexInput(p, input))
        return fail(problem);
    if (const char* problem = colorTargets(d, p, targets))
        return fail(problem);
    if (const char* problem = depthStencilFormat(d, p, depthFormat))
        return fail(problem);
    Ref<QvGpuPipelineLayoutImpl> layout = p.layout ? Ref<QvGpuPipelineLayoutImpl>(p.layout) : emptyLayout(d);
    // No error is reported here because emptyLayout goes through QvGpuDeviceCreatePipelineLayout,
    // which has reported its own.
    if (!layout)
        return nullptr;

    // Both stage structures are always set up, but the second is filled only when there is a
    // fragment module. stageCount below then keeps Vulkan from reading it when it is unused.
    VkPipelineShaderStageCreateInfo shaderStages[2] = {
        vkStruct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO),
        vkStruct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO)};
    shaderStages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    shaderStages[0].module = p.vertexModule->module;
    shaderStages[0].pName = p.vertexEntry;
    if (p.fragmentModule) {
        shaderStages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
        shaderStages[1].module = p.fragmentModule->module;
        shaderStages[1].pName = p.fragmentEntry;
    }
    auto vertex =
        vkStruct<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    vertex.vertexBindingDescriptionCount = static_cast<std::uint32_t>(input.bindings.size());
    vertex.pVertexBindingDescriptions = input.bindings.data();
    vertex.vertexAttributeDescriptionCount = static_cast<std::uint32_t>(input.attributes.size());
    vertex.pVertexAttributeDescriptions = input.attributes.data();
    auto assembly =
        vkStruct<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    assembly.topology =
        p.topology == QvGpuTopology_LineList ? VK_PRIMITIVE_TOPOLOGY_LINE_LIST : VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    // Only the counts are given, since the viewport and scissor themselves are dynamic.
    auto viewport = vkStruct<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    const VkPipelineRasterizationStateCreateInfo raster = rasterState(d, p);
    auto multisample =
        vkStruct<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    const std::uint32_t samples = p.sampleCount ? p.sampleCount : 1;
    multisample.rasterizationSamples = samples == 4 ? VK_SAMPLE_COUNT_4_BIT : VK_SAMPLE_COUNT_1_BIT;
    const VkPipelineDepthStencilStateCreateInfo depth = depthState(p, depthFormat);
    auto blend =
        vkStruct<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    blend.attachmentCount = static_cast<std::uint32_t>(targets.blends.size());
    blend.pAttachments = targets.blends.data();
    // None of these values is fixed in the pipeline. Those a draw makes use of must be set in the
    // command buffer before it, and in return one pipeline serves any target size, stencil
    // reference or blend constant.
    VkDynamicState dynamics[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                 VK_DYNAMIC_STATE_STENCIL_REFERENCE, VK_DYNAMIC_STATE_BLEND_CONSTANTS};
    auto dynamic = vkStruct<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    dynamic.dynamicStateCount = static_cast<std::uint32_t>(std::size(dynamics));
    dynamic.pDynamicStates = dynamics;
    // The pipeline is built for dynamic rendering: the attachment formats are chained into the
    // create info in place of a render pass. The formats must match the attachments of the
    // rendering in which the pipeline is used.
    auto rendering = vkStruct<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = static_cast<std::uint32_t>(targets.formats.size());
    rendering.pColorAttachmentFormats = targets.formats.data();
    if (depthFormat) {
        // A format with both aspects fills both fields with the same value, and a format with one
        // aspect fills only its own.
        if (depthFormat->aspect & VK_IMAGE_ASPECT_DEPTH_BIT)
            rendering.depthAttachmentFormat = depthFormat->vk;
        if (depthFormat->aspect & VK_IMAGE_ASPECT_STENCIL_BIT)
            rendering.stencilAttachmentFormat = depthFormat->vk;
    }
    auto info = vkStruct<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO, &rendering);
    info.stageCount = p.fragmentModule ? 2 : 1;
    info.pStages = shaderStages;
    info.pVertexInputState = &vertex;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic;
    info.layout = layout->layout;
    auto* pipeline = new QvGpuRenderPipelineImpl;
    pipeline->device = Ref<QvGpuDeviceImpl>(d);
    pipeline->layout = layout;
    // Only ids is moved out. The formats and blends must stay in targets, because the create info
    // still points at them.
    pipeline->colors = std::move(targets.ids);
    pipeline->depth = depthFormat ? depthFormat->id : QvGpuTextureFormat_Undefined;
    pipeline->samples = samples;
    // The colour formats, depth format, sample count and number of vertex buffer slots are stored
    // because the descriptor belongs to the caller and need not outlive this call.
    pipeline->vertexBuffers = p.vertexBufferCount;
    if (vkCreateGraphicsPipelines(d->device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline->pipeline) != VK_SUCCESS) {
        pipeline->pipeline = VK_NULL_HANDLE;
        release(pipeline);
        d->error(QvGpuErrorType_Internal, "createRenderPipeline: the driver could not build the pipeline");
        return nullptr;
    }
    return pipeline;
}

void QvGpuRenderPipelineRelease(QvGpuRenderPipeline pipeline) {
    release(pipeline);
}

QvGpuComputePipeline QvGpuDeviceCreateComputePipeline(QvGpuDevice device,
                                                      const QvGpuComputePipelineDescriptor* descriptor) {
    QvGpuDeviceImpl* d = live(device);
    if (!d)
        return nullptr;
    // hasEntry returns false for a null module or name, so descriptor->module can be used below
    // without another check.
    if (!descriptor || !hasEntry(descriptor->module, descriptor->entry, kModelCompute)) {
        d->error(QvGpuErrorType_Validation, "createComputePipeline: the module has no such compute entry point");
        return nullptr;
    }
    // A layout from the caller gains a reference here, while the empty one is taken over as it is.
    // Either way the pipeline gets its own reference below, and the local one ends with the
    // function.
    Ref<QvGpuPipelineLayoutImpl> layout =
        descriptor->layout ? Ref<QvGpuPipelineLayoutImpl>(descriptor->layout) : emptyLayout(d);
    if (!layout)
        return nullptr;
    auto info = vkStruct<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
    info.stage = vkStruct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = descriptor->module->module;
    info.stage.pName = descriptor->entry;
    info.layout = layout->layout;
    auto* pipeline = new QvGpuComputePipelineImpl;
    pipeline->device = Ref<QvGpuDeviceImpl>(d);
    pipeline->layout = layout;
    // The create info holds only handles and the caller's entry name, so nothing local has to stay
    // alive after this call. A failure follows the same path as for render pipelines: null the
    // handle, release, then report.
    if (vkCreateComputePipelines(d->device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline->pipeline) != VK_SUCCESS) {
        pipeline->pipeline = VK_NULL_HANDLE;
        release(pipeline);
        d->error(QvGpuErrorType_Internal, "createComputePipeline: the driver could not build the pipeline");
        return nullptr;
    }
    return pipeline;
}

void QvGpuComputePipelineRelease(QvGpuComputePipeline pipeline) {
    release(pipeline);
}

} // extern "C"

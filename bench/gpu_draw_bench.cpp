// 2,000 indexed draws into a 64x64 target, switching among 16 bind groups with a dynamic uniform offset on every
// draw, then a submit and a wait: once through the GPU layer and once in hand-written Vulkan on the same device
// (dynamic rendering, the same pipeline state, descriptor sets made once), the two frames in turn in every
// iteration, each going first in every other one, after one untimed frame of each. What is compared is the CPU time of
// the recording thread, since a software rasteriser's own threads would otherwise hide the cost of recording:
// "cpu_ratio" is the layer's over the hand-written frame's (the target is at most 1.15); "wall_ratio" is the same for
// the wall clock. Runs on whichever Vulkan driver the loader picks; set VK_ICD_FILENAMES to choose one.
#include "libs/gpu/gpu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each of the 16 groups is bound 2000 / 16 = 125 times a frame. Both frames and both sets of
// objects take their counts from here, which keeps the two workloads equal.
constexpr std::uint32_t kDraws = 2000, kGroups = 16, kSize = 64;

// Reads the whole file and repacks it as 32-bit words, the unit SPIR-V is made of and the
// alignment Vulkan expects of the code pointer. Bytes past the last whole word are dropped, and a
// file that cannot be opened gives an empty list.
std::vector<std::uint32_t> spirv(const std::string& name) {
    std::ifstream in(std::string(QV_GPU_BENCH_SHADERS) + "/gpu_test." + name + ".spv", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// One device of the layer, the objects both variants draw with, and the layer's own pipeline and groups.
struct Scene {
    QvGpuInstance instance = nullptr;
    QvGpuAdapter adapter = nullptr;
    QvGpuDevice device = nullptr;
    QvGpuQueue queue = nullptr;
    QvGpuTexture target = nullptr;
    QvGpuTextureView targetView = nullptr;
    QvGpuBuffer vertices = nullptr, indices = nullptr;
    // uniforms[g] is the buffer behind groups[g].
    std::vector<QvGpuBuffer> uniforms;
    QvGpuBindGroupLayout groupLayout = nullptr;
    QvGpuPipelineLayout layout = nullptr;
    std::vector<QvGpuBindGroup> groups;
    QvGpuShaderModule vs = nullptr, fs = nullptr;
    QvGpuRenderPipeline pipeline = nullptr;
    // Kept after the layer's modules are made, because RawFrame builds its own modules from the
    // same words.
    std::vector<std::uint32_t> vsWords, fsWords;

    // Makes the objects in order of dependence and stops with false as soon as there is no
    // instance, adapter or device. What was made by then is left to the destructor.
    bool make() {
        instance = QvGpuCreateInstance(nullptr);
        if (!instance)
            return false;
        // The adapter arrives through the callback, which finds this object by the user pointer;
        // the member is therefore tested only after the events have been processed. The device
        // request below works the same way.
        QvGpuInstanceRequestAdapter(
            instance, nullptr,
            [](QvGpuRequestStatus, QvGpuAdapter a, const char*, void* s) { static_cast<Scene*>(s)->adapter = a; },
            this);
        QvGpuInstanceProcessEvents(instance);
        if (!adapter)
            return false;
        QvGpuAdapterRequestDevice(
            adapter, nullptr,
            [](QvGpuRequestStatus, QvGpuDevice d, const char*, void* s) { static_cast<Scene*>(s)->device = d; }, this);
        QvGpuInstanceProcessEvents(instance);
        if (!device)
            return false;
        queue = QvGpuDeviceGetQueue(device);
        // Used as a render attachment and nothing else: no one samples the target or reads it
        // back, as only the recording matters here.
        QvGpuTextureDescriptor td{nullptr, QvGpuTextureUsage_RenderAttachment, kSize, kSize, 1, 1,
                                  1,       QvGpuTextureFormat_RGBA8Unorm};
        target = QvGpuDeviceCreateTexture(device, &td);
        targetView = QvGpuTextureCreateView(target, nullptr);
        // Three positions of three floats, 36 bytes in all. RawFrame holds the same numbers, and a
        // change to one has to be made in the other.
        const float tri[9] = {-0.1f, -0.1f, 0, 0.1f, -0.1f, 0, 0, 0.1f, 0};
        const std::uint32_t idx[3] = {0, 1, 2};
        QvGpuBufferDescriptor vd{nullptr, QvGpuBufferUsage_Vertex | QvGpuBufferUsage_CopyDst, sizeof tri};
        QvGpuBufferDescriptor id{nullptr, QvGpuBufferUsage_Index | QvGpuBufferUsage_CopyDst, sizeof idx};
        vertices = QvGpuDeviceCreateBuffer(device, &vd);
        indices = QvGpuDeviceCreateBuffer(device, &id);
        QvGpuQueueWriteBuffer(queue, vertices, 0, tri, sizeof tri);
        QvGpuQueueWriteBuffer(queue, indices, 0, idx, sizeof idx);
        QvGpuBindGroupLayoutEntry entry{};
        entry.visibility = QvGpuShaderStage_Fragment;
        entry.type = QvGpuBindingType_UniformBuffer;
        // Lets each bind call supply the offset into the buffer, so one group can serve several
        // blocks without being made again.
        entry.hasDynamicOffset = 1;
        QvGpuBindGroupLayoutDescriptor bgl{nullptr, 1, &entry};
        groupLayout = QvGpuDeviceCreateBindGroupLayout(device, &bgl);
        QvGpuPipelineLayoutDescriptor pl{nullptr, 1, &groupLayout};
        layout = QvGpuDeviceCreatePipelineLayout(device, &pl);
        // 256 floats fill the 1024 bytes. All are 0.5, so every draw reads the same values
        // whichever group and offset it uses.
        std::vector<float> colours(256, 0.5f);
        for (std::uint32_t g = 0; g < kGroups; ++g) {
            QvGpuBufferDescriptor ud{nullptr, QvGpuBufferUsage_Uniform | QvGpuBufferUsage_CopyDst, 1024};
            uniforms.push_back(QvGpuDeviceCreateBuffer(device, &ud));
            QvGpuQueueWriteBuffer(queue, uniforms.back(), 0, colours.data(), 1024);
            // The group sees 16 bytes, four floats, from the start of the buffer, and the dynamic
            // offset moves that window. The largest offset used is 768, and 768 + 16 stays within
            // 1024.
            QvGpuBindGroupEntry be{0, uniforms.back(), 0, 16, nullptr, nullptr};
            QvGpuBindGroupDescriptor bg{nullptr, groupLayout, 1, &be};
            groups.push_back(QvGpuDeviceCreateBindGroup(device, &bg));
        }
        vsWords = spirv("vs_position");
        fsWords = spirv("fs_uniform");
        // The code size is given in bytes, hence the word count times 4.
        QvGpuShaderModuleDescriptor vsd{nullptr, vsWords.data(), vsWords.size() * 4};
        QvGpuShaderModuleDescriptor fsd{nullptr, fsWords.data(), fsWords.size() * 4};
        vs = QvGpuDeviceCreateShaderModule(device, &vsd);
        fs = QvGpuDeviceCreateShaderModule(device, &fsd);
        QvGpuVertexAttribute attribute{QvGpuVertexFormat_Float32x3, 0, 0};
        // 12 bytes is the stride of three packed floats, matching the vertex data above.
        QvGpuVertexBufferLayout vbl{12, QvGpuStepMode_Vertex, 1, &attribute};
        QvGpuColorTarget ct{QvGpuTextureFormat_RGBA8Unorm, nullptr, QvGpuColorWrite_All};
        QvGpuRenderPipelineDescriptor rd{};
        rd.layout = layout;
        rd.vertexModule = vs;
        rd.vertexEntry = "vs_position";
        rd.vertexBufferCount = 1;
        rd.vertexBuffers = &vbl;
        rd.fragmentModule = fs;
        rd.fragmentEntry = "fs_uniform";
        rd.targetCount = 1;
        rd.targets = &ct;
        pipeline = QvGpuDeviceCreateRenderPipeline(device, &rd);
        // Runs after the uploads are queued, so that they are dealt with here and not during the
        // first frame.
        QvGpuDevicePoll(device, 1);
        return pipeline && !groups.empty() && groups.back();
    }

    // Releases the users before what they use, ending with the device, the adapter and the
    // instance. A RawFrame works on the same device and has to be destroyed before this runs.
    ~Scene() {
        QvGpuRenderPipelineRelease(pipeline);
        QvGpuShaderModuleRelease(vs);
        QvGpuShaderModuleRelease(fs);
        for (QvGpuBindGroup g : groups)
            QvGpuBindGroupRelease(g);
        for (QvGpuBuffer b : uniforms)
            QvGpuBufferRelease(b);
        QvGpuPipelineLayoutRelease(layout);
        QvGpuBindGroupLayoutRelease(groupLayout);
        QvGpuBufferRelease(vertices);
        QvGpuBufferRelease(indices);
        QvGpuTextureViewRelease(targetView);
        QvGpuTextureRelease(target);
        QvGpuQueueRelease(queue);
        QvGpuDeviceRelease(device);
        QvGpuAdapterRelease(adapter);
        QvGpuInstanceRelease(instance);
    }
};

// Out of line, as RawFrame::frame is, so that a profile shows each frame on its own.
[[gnu::noinline]] void layerFrame(Scene& s) {
    QvGpuCommandEncoder e = QvGpuDeviceCreateCommandEncoder(s.device, nullptr);
    QvGpuColorAttachment c{s.targetView, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0, 0, 0, 1}};
    QvGpuRenderPassDescriptor rp{nullptr, 1, &c, nullptr};
    // Everything up to the end of the pass is recorded through this handle; pipeline, vertices and
    // indices are set once, so the loop is left with binds and draws alone.
    QvGpuRenderPass pass = QvGpuCommandEncoderBeginRenderPass(e, &rp);
    QvGpuRenderPassSetPipeline(pass, s.pipeline);
    QvGpuRenderPassSetVertexBuffer(pass, 0, s.vertices, 0, 0);
    QvGpuRenderPassSetIndexBuffer(pass, s.indices, QvGpuIndexFormat_Uint32, 0, 0);
    for (std::uint32_t i = 0; i < kDraws; ++i) {
        // The offsets cycle through 0, 256, 512 and 768. Vulkan lets a device demand an offset
        // alignment of at most 256 bytes, so these steps suit every device. As 16 is a multiple of
        // 4, a given group always meets the same offset: group 5 always gets 256.
        std::uint32_t offset = (i % 4) * 256;
        QvGpuRenderPassSetBindGroup(pass, 0, s.groups[i % kGroups], 1, &offset);
        QvGpuRenderPassDrawIndexed(pass, 3, 1, 0, 0, 0);
    }
    // The pass has to end before its encoder can be finished, and the encoder has to be finished
    // before there are commands to submit.
    QvGpuRenderPassEnd(pass);
    QvGpuRenderPassRelease(pass);
    QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(e, nullptr);
    QvGpuCommandEncoderRelease(e);
    QvGpuQueueSubmit(s.queue, 1, &commands);
    QvGpuCommandBufferRelease(commands);
    // The wait closes the frame as the fence does in RawFrame::frame, so the next frame, of either
    // kind, does not start behind this one's work.
    QvGpuDevicePoll(s.device, 1);
}

// The same frame in plain Vulkan on the layer's device, with objects of its own.
struct RawFrame {
    // The device and the queue are borrowed from the layer and must not be destroyed here; the
    // handles below them belong to this object.
    VkDevice vk = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    // Every buffer and image has an allocation of its own: vm backs vb, im backs ib, and
    // imageMemory backs the image.
    VkDeviceMemory vm, im, imageMemory;
    VkBuffer vb, ib;
    // ubs[g] is bound to ums[g], and sets[g] points at ubs[g].
    std::vector<VkBuffer> ubs;
    std::vector<VkDeviceMemory> ums;
    VkImage image;
    VkImageView view;
    VkDescriptorSetLayout setLayout;
    VkPipelineLayout pipelineLayout;
    VkDescriptorPool pool;
    std::vector<VkDescriptorSet> sets;
    VkShaderModule vsm, fsm;
    VkPipeline pipeline;
    VkCommandPool commandPool;
    // One command buffer and one fence are enough because frame() waits for its own submit before
    // it returns; there is never a second frame in flight.
    VkCommandBuffer cb;
    VkFence fence;

    // Reads the scene only while constructing and keeps no reference to it, but the device taken
    // from it has to outlive this object.
    explicit RawFrame(const Scene& s);
    ~RawFrame();
    [[gnu::noinline]] void frame();
};

// Builds the counterparts of the scene's objects with direct Vulkan calls. Sizes, formats, shader
// words and contents follow Scene::make(), because any difference in the state would turn up in
// the ratio.
RawFrame::RawFrame(const Scene& s) {
    vk = QvGpuDeviceGetVulkanDevice(s.device);
    queue = QvGpuQueueGetVulkanQueue(s.queue);
    VkPhysicalDevice physical = QvGpuAdapterGetVulkanPhysicalDevice(s.adapter);
    VkPhysicalDeviceMemoryProperties memory;
    vkGetPhysicalDeviceMemoryProperties(physical, &memory);
    // Gives the first memory type that the resource allows and that has all the wanted flags. With
    // bits 0b110 type 0 is passed over, and type 1 is taken if its flags suffice, otherwise type
    // 2.
    auto memoryType = [&](std::uint32_t bits, VkMemoryPropertyFlags want) {
        for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i)
            if ((bits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & want) == want)
                return i;
        return 0u;
    };
    // Makes a buffer, backs it with memory the CPU can write, and fills it. The buffer is returned
    // and its memory goes out through `mem`, since the destructor has to free the two separately.
    auto hostBuffer = [&](VkBufferUsageFlags usage, const void* data, VkDeviceSize size, VkDeviceMemory& mem) {
        VkBufferCreateInfo bi{};
        bi.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
        bi.size = size;
        bi.usage = usage;
        VkBuffer b = VK_NULL_HANDLE;
        vkCreateBuffer(vk, &bi, nullptr, &b);
        VkMemoryRequirements needs;
        vkGetBufferMemoryRequirements(vk, b, &needs);
        VkMemoryAllocateInfo ai{};
        ai.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
        // The driver may need more than the size asked for, so the allocation follows the
        // requirements while the mapping below covers just the data.
        ai.allocationSize = needs.size;
        ai.memoryTypeIndex = memoryType(needs.memoryTypeBits,
                                        VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
        vkAllocateMemory(vk, &ai, nullptr, &mem);
        vkBindBufferMemory(vk, b, mem, 0);
        void* p = nullptr;
        vkMapMemory(vk, mem, 0, size, 0, &p);
        // Host-coherent memory needs no flush: the bytes are visible to the GPU by the time a
        // later submit runs.
        std::memcpy(p, data, size);
        vkUnmapMemory(vk, mem);
        return b;
    };
    const float tri[9] = {-0.1f, -0.1f, 0, 0.1f, -0.1f, 0, 0, 0.1f, 0};
    const std::uint32_t idx[3] = {0, 1, 2};
    std::vector<float> colours(256, 0.5f);
    vb = hostBuffer(VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, tri, sizeof tri, vm);
    ib = hostBuffer(VK_BUFFER_USAGE_INDEX_BUFFER_BIT, idx, sizeof idx, im);
    // Sized before the loop, because hostBuffer writes each allocation straight into its element
    // of `ums`.
    ubs.resize(kGroups);
    ums.resize(kGroups);
    for (std::uint32_t g = 0; g < kGroups; ++g)
        ubs[g] = hostBuffer(VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, colours.data(), 1024, ums[g]);

    // The zeroed fields matter: they select optimal tiling and the undefined initial layout, which
    // is also the layout frame() transitions from.
    VkImageCreateInfo ii{};
    ii.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    ii.imageType = VK_IMAGE_TYPE_2D;
    ii.format = VK_FORMAT_R8G8B8A8_UNORM;
    ii.extent = {kSize, kSize, 1};
    ii.mipLevels = ii.arrayLayers = 1;
    ii.samples = VK_SAMPLE_COUNT_1_BIT;
    ii.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    vkCreateImage(vk, &ii, nullptr, &image);
    VkMemoryRequirements needs;
    vkGetImageMemoryRequirements(vk, image, &needs);
    VkMemoryAllocateInfo ai{};
    ai.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    ai.allocationSize = needs.size;
    // No flags are wanted, so the first type the image allows is taken.
    ai.memoryTypeIndex = memoryType(needs.memoryTypeBits, 0);
    vkAllocateMemory(vk, &ai, nullptr, &imageMemory);
    vkBindImageMemory(vk, image, imageMemory, 0);
    VkImageViewCreateInfo vi{};
    vi.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    vi.image = image;
    vi.viewType = VK_IMAGE_VIEW_TYPE_2D;
    vi.format = VK_FORMAT_R8G8B8A8_UNORM;
    vi.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCreateImageView(vk, &vi, nullptr, &view);

    // The dynamic type is what makes vkCmdBindDescriptorSets take an offset. The pool and the
    // descriptor writes below have to name the same type.
    VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 1, VK_SHADER_STAGE_FRAGMENT_BIT,
                                         nullptr};
    VkDescriptorSetLayoutCreateInfo dli{};
    dli.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    dli.bindingCount = 1;
    dli.pBindings = &binding;
    vkCreateDescriptorSetLayout(vk, &dli, nullptr, &setLayout);
    VkPipelineLayoutCreateInfo pli{};
    pli.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    pli.setLayoutCount = 1;
    pli.pSetLayouts = &setLayout;
    vkCreatePipelineLayout(vk, &pli, nullptr, &pipelineLayout);
    // Room for exactly the 16 sets allocated below, with one descriptor each; raising the number
    // of sets means raising both this count and maxSets.
    VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, kGroups};
    VkDescriptorPoolCreateInfo dpi{};
    dpi.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    dpi.maxSets = kGroups;
    dpi.poolSizeCount = 1;
    dpi.pPoolSizes = &size;
    vkCreateDescriptorPool(vk, &dpi, nullptr, &pool);
    // The allocation wants one layout per set, so the single layout is repeated 16 times.
    std::vector<VkDescriptorSetLayout> setLayouts(kGroups, setLayout);
    sets.resize(kGroups);
    VkDescriptorSetAllocateInfo dsa{};
    dsa.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    dsa.descriptorPool = pool;
    dsa.descriptorSetCount = kGroups;
    dsa.pSetLayouts = setLayouts.data();
    vkAllocateDescriptorSets(vk, &dsa, sets.data());
    for (std::uint32_t g = 0; g < kGroups; ++g) {
        // A base offset of 0 and a range of 16 bytes. The offset given at bind time is added to
        // the base, so an offset of 512 makes the shader read bytes 512 to 527.
        VkDescriptorBufferInfo bi{ubs[g], 0, 16};
        VkWriteDescriptorSet w{};
        w.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        w.dstSet = sets[g];
        w.descriptorCount = 1;
        w.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
        w.pBufferInfo = &bi;
        // The update reads the write and the buffer info during the call, so both may be locals of
        // the loop body.
        vkUpdateDescriptorSets(vk, 1, &w, 0, nullptr);
    }

    VkShaderModuleCreateInfo smi{};
    smi.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    smi.codeSize = s.vsWords.size() * 4;
    smi.pCode = s.vsWords.data();
    vkCreateShaderModule(vk, &smi, nullptr, &vsm);
    // The same structure serves for the second module: the first call has already consumed its
    // contents.
    smi.codeSize = s.fsWords.size() * 4;
    smi.pCode = s.fsWords.data();
    vkCreateShaderModule(vk, &smi, nullptr, &fsm);
    VkPipelineShaderStageCreateInfo stages[2] = {};
    stages[0].sType = stages[1].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vsm;
    // The name has to match an entry point inside the SPIR-V module, as it does in the layer's
    // pipeline.
    stages[0].pName = "vs_position";
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = fsm;
    stages[1].pName = "fs_uniform";
    VkVertexInputBindingDescription vbd{0, 12, VK_VERTEX_INPUT_RATE_VERTEX};
    VkVertexInputAttributeDescription vad{0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0};
    VkPipelineVertexInputStateCreateInfo vis{};
    vis.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    vis.vertexBindingDescriptionCount = vis.vertexAttributeDescriptionCount = 1;
    vis.pVertexBindingDescriptions = &vbd;
    vis.pVertexAttributeDescriptions = &vad;
    VkPipelineInputAssemblyStateCreateInfo ias{};
    ias.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    ias.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    // Only the counts are given. Viewport and scissor are dynamic, so their values come from the
    // command buffer.
    VkPipelineViewportStateCreateInfo vps{};
    vps.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
    vps.viewportCount = vps.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo rs{};
    rs.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    // Has to be set even though only triangles are drawn: zero is not a valid width, and any width
    // but 1 needs a device feature. The zeroed fields mean filled polygons without culling.
    rs.lineWidth = 1;
    VkPipelineMultisampleStateCreateInfo ms{};
    ms.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    ms.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    // Left at zero, which turns the depth and stencil tests off; the frame has no such attachment.
    VkPipelineDepthStencilStateCreateInfo dss{};
    dss.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    VkPipelineColorBlendAttachmentState cba{};
    // Writes all four channels. Blending stays off through the zeroed fields, so a draw replaces
    // what lies beneath it.
    cba.colorWriteMask = 0xF;
    VkPipelineColorBlendStateCreateInfo cbs{};
    cbs.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    cbs.attachmentCount = 1;
    cbs.pAttachments = &cba;
    // The layer's pipelines take the same dynamic states, and its passes set all four.
    VkDynamicState dyn[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_STENCIL_REFERENCE,
                            VK_DYNAMIC_STATE_BLEND_CONSTANTS};
    VkPipelineDynamicStateCreateInfo ds{};
    ds.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
    ds.dynamicStateCount = 4;
    ds.pDynamicStates = dyn;
    VkFormat format = VK_FORMAT_R8G8B8A8_UNORM;
    // With dynamic rendering there is no render pass object, so the attachment format is chained
    // to the pipeline's pNext instead. It has to equal the format of the view that frame() renders
    // to.
    VkPipelineRenderingCreateInfo rci{};
    rci.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
    rci.colorAttachmentCount = 1;
    rci.pColorAttachmentFormats = &format;
    VkGraphicsPipelineCreateInfo gpi{};
    gpi.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    gpi.pNext = &rci;
    gpi.stageCount = 2;
    gpi.pStages = stages;
    gpi.pVertexInputState = &vis;
    gpi.pInputAssemblyState = &ias;
    gpi.pViewportState = &vps;
    gpi.pRasterizationState = &rs;
    gpi.pMultisampleState = &ms;
    gpi.pDepthStencilState = &dss;
    gpi.pColorBlendState = &cbs;
    gpi.pDynamicState = &ds;
    gpi.layout = pipelineLayout;
    // Made without a pipeline cache, once and outside the timing.
    vkCreateGraphicsPipelines(vk, VK_NULL_HANDLE, 1, &gpi, nullptr, &pipeline);

    VkCommandPoolCreateInfo cpi{};
    cpi.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    // Without this flag a buffer could only be reset together with its whole pool, and frame()
    // resets its one buffer by itself.
    cpi.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    // Command buffers may be submitted only to queues of their pool's family, so the family is
    // taken from the layer's queue.
    cpi.queueFamilyIndex = QvGpuQueueGetVulkanQueueFamily(s.queue);
    vkCreateCommandPool(vk, &cpi, nullptr, &commandPool);
    VkCommandBufferAllocateInfo cba2{};
    cba2.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    cba2.commandPool = commandPool;
    cba2.commandBufferCount = 1;
    vkAllocateCommandBuffers(vk, &cba2, &cb);
    // Created unsignalled, as the first use of the fence is a submit, which requires that.
    VkFenceCreateInfo fci{};
    fci.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    vkCreateFence(vk, &fci, nullptr, &fence);
}

// Records, submits and waits for the same work as layerFrame, and leaves the command buffer and
// the fence reset for the next call.
void RawFrame::frame() {
    {
        VkCommandBufferBeginInfo begin{};
        begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        // Each recording is submitted once and then recorded anew, as the layer's fresh encoder is
        // in every frame.
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(cb, &begin);
        // The old layout stays zero, meaning undefined, so the previous frame's pixels may be
        // discarded. That costs nothing here, because the attachment is cleared on load.
        VkImageMemoryBarrier2 barrier{};
        barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2;
        barrier.srcStageMask = barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
        // The rendering attachment below has to name this same layout.
        barrier.newLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        VkDependencyInfo dep{};
        dep.sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO;
        dep.imageMemoryBarrierCount = 1;
        dep.pImageMemoryBarriers = &barrier;
        vkCmdPipelineBarrier2(cb, &dep);
        VkRenderingAttachmentInfo colour{};
        colour.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
        colour.imageView = view;
        colour.imageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
        colour.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        colour.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        VkRenderingInfo ri{};
        ri.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
        ri.renderArea = {{0, 0}, {kSize, kSize}};
        ri.layerCount = 1;
        ri.colorAttachmentCount = 1;
        ri.pColorAttachments = &colour;
        vkCmdBeginRendering(cb, &ri);
        // Starts at the bottom edge with a negative height, which makes y point up. The row is 32
        // - 32 * y: y = 1 lands on row 0, y = -1 on row 64.
        VkViewport viewport{0, float(kSize), float(kSize), -float(kSize), 0, 1};
        vkCmdSetViewport(cb, 0, 1, &viewport);
        VkRect2D scissor{{0, 0}, {kSize, kSize}};
        vkCmdSetScissor(cb, 0, 1, &scissor);
        // The pipeline declares this state and the blend constants as dynamic too. Neither changes
        // the picture with stencil and blending off, but setting them keeps the recorded calls
        // level with the layer's passes.
        vkCmdSetStencilReference(cb, VK_STENCIL_FACE_FRONT_AND_BACK, 0);
        const float blend[4] = {0, 0, 0, 0};
        vkCmdSetBlendConstants(cb, blend);
        vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        VkDeviceSize zero = 0;
        vkCmdBindVertexBuffers(cb, 0, 1, &vb, &zero);
        vkCmdBindIndexBuffer(cb, ib, 0, VK_INDEX_TYPE_UINT32);
        for (std::uint32_t i = 0; i < kDraws; ++i) {
            // Must stay the same formula as in layerFrame, and so must the choice of set below, or
            // the two sides would no longer bind alike.
            std::uint32_t offset = (i % 4) * 256;
            vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout, 0, 1, &sets[i % kGroups], 1,
                                    &offset);
            vkCmdDrawIndexed(cb, 3, 1, 0, 0, 0);
        }
        // Rendering has to be closed before the command buffer can be ended, and only an ended
        // buffer may be submitted.
        vkCmdEndRendering(cb);
        vkEndCommandBuffer(cb);
        VkSubmitInfo si{};
        si.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        si.commandBufferCount = 1;
        si.pCommandBuffers = &cb;
        // The fence is signalled once the GPU has finished these commands.
        vkQueueSubmit(queue, 1, &si, fence);
        // The order is fixed: neither the fence nor the command buffer may be reset while the
        // submit is still pending, so the wait comes before both resets.
        vkWaitForFences(vk, 1, &fence, VK_TRUE, UINT64_MAX);
        vkResetFences(vk, 1, &fence);
        vkResetCommandBuffer(cb, 0);
    }
}

RawFrame::~RawFrame() {
    // Nothing may be destroyed while the GPU still uses it, so the device is drained first.
    vkDeviceWaitIdle(vk);
    vkDestroyFence(vk, fence, nullptr);
    // Destroying the pool frees the command buffer with it; the descriptor pool below does the
    // same for its sets.
    vkDestroyCommandPool(vk, commandPool, nullptr);
    vkDestroyPipeline(vk, pipeline, nullptr);
    vkDestroyShaderModule(vk, vsm, nullptr);
    vkDestroyShaderModule(vk, fsm, nullptr);
    vkDestroyDescriptorPool(vk, pool, nullptr);
    vkDestroyPipelineLayout(vk, pipelineLayout, nullptr);
    vkDestroyDescriptorSetLayout(vk, setLayout, nullptr);
    vkDestroyImageView(vk, view, nullptr);
    vkDestroyImage(vk, image, nullptr);
    vkFreeMemory(vk, imageMemory, nullptr);
    // Each buffer goes before the memory it is bound to.
    for (std::uint32_t g = 0; g < kGroups; ++g) {
        vkDestroyBuffer(vk, ubs[g], nullptr);
        vkFreeMemory(vk, ums[g], nullptr);
    }
    vkDestroyBuffer(vk, vb, nullptr);
    vkFreeMemory(vk, vm, nullptr);
    vkDestroyBuffer(vk, ib, nullptr);
    vkFreeMemory(vk, im, nullptr);
}

// Counts the CPU time of the calling thread alone. Time asleep in a wait and the work of a
// driver's other threads are left out, which is what keeps a software rasteriser out of cpu_ratio.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Includes the waits, unlike threadSeconds(), so wall_ratio also takes in the time spent on
// execution.
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Times both frames in every iteration with its own clocks and reports them as counters; the time
// the benchmark library prints covers the two together.
void BM_LayerAgainstRawVulkan(benchmark::State& state) {
    Scene s;
    if (!s.make())
        return state.SkipWithError("no Vulkan 1.3 device");
    // Declared after the scene so that it is destroyed first, while the layer's device still
    // exists.
    RawFrame raw(s);
    // One untimed frame of each first: both then start from command buffers, fences and heap that a frame has
    // already used, rather than the first timed frame paying for what the driver and the layer make once.
    layerFrame(s);
    raw.frame();
    double layerCpu = 0, rawCpu = 0, layerWall = 0, rawWall = 0;
    // Runs one frame and adds its CPU and wall time to the totals given by reference. Both clocks
    // are read around the whole frame, so recording, submit and wait are all inside.
    auto timed = [](auto&& frame, double& cpuTotal, double& wallTotal) {
        const double cpu = threadSeconds(), wall = wallSeconds();
        frame();
        cpuTotal += threadSeconds() - cpu;
        wallTotal += wallSeconds() - wall;
    };
    auto layer = [&] { layerFrame(s); };
    auto plain = [&] { raw.frame(); };
    // The two take turns going first, so that neither always inherits the heap and caches the other leaves.
    bool layerFirst = true;
    for (auto _ : state) {
        if (layerFirst) {
            timed(layer, layerCpu, layerWall);
            timed(plain, rawCpu, rawWall);
        } else {
            timed(plain, rawCpu, rawWall);
            timed(layer, layerCpu, layerWall);
        }
        // Flipped after both have run: the layer leads in the first, third and fifth iteration,
        // the plain frame in those between.
        layerFirst = !layerFirst;
    }
    // Taken after the loop, when the count is final.
    const auto n = static_cast<double>(state.iterations());
    // The totals are in seconds: 0.5 s over 100 iterations becomes 5 ms a frame.
    state.counters["layer_cpu_ms"] = benchmark::Counter(1000 * layerCpu / n);
    state.counters["raw_cpu_ms"] = benchmark::Counter(1000 * rawCpu / n);
    // Built from the totals, so long frames weigh more than short ones: 2.3 s against 2.0 s gives
    // 1.15. A zero denominator gives 0 instead of a division by zero.
    state.counters["cpu_ratio"] = benchmark::Counter(rawCpu > 0 ? layerCpu / rawCpu : 0);
    state.counters["wall_ratio"] = benchmark::Counter(rawWall > 0 ? layerWall / rawWall : 0);
}
BENCHMARK(BM_LayerAgainstRawVulkan)->Unit(benchmark::kMillisecond);

} // namespace

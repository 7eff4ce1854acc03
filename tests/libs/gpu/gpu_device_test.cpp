// The GPU layer's instance, adapter and device: what they report, requests that cannot be met, device loss turning
// every later call into a no-op, and the Vulkan objects underneath that host interop works with (a semaphore
// signalled by the next submit, a texture over an image the layer does not own).
#include "gpu_fixture.h"

#include <cstring>

namespace {

using GpuTest::GpuFixture;
using GpuTest::Rgba;

// Checks what the instance, adapter and device tell their caller, and the points where raw Vulkan
// objects cross into or out of the layer. Answers and loss reports arrive through callbacks that
// write into a local or a fixture field, so a test pumps events or polls before it relies on them.
// The tests that call Vulkan directly create their objects on the layer's own VkDevice and destroy
// them by hand.
class GpuDevice : public GpuFixture {};

TEST_F(GpuDevice, TheAdapterAndDeviceDescribeTheDriver) {
    QvGpuAdapterInfo info{};
    ASSERT_TRUE(QvGpuAdapterGetInfo(adapter, &info));
    // Finding this name confirms that the fixture's choice of the software driver took effect.
    EXPECT_NE(std::strstr(info.description, "llvmpipe"), nullptr) << info.description;
    EXPECT_EQ(info.backendType, QvGpuBackendType_Vulkan);
    QvGpuLimits limits{};
    ASSERT_TRUE(QvGpuDeviceGetLimits(device, &limits));
    EXPECT_GE(limits.maxBufferSize, 256u << 20);
    EXPECT_GE(limits.maxStorageBufferBindingSize, 128u << 20);
    EXPECT_EQ(limits.minUniformBufferOffsetAlignment % 256, 0u);
    EXPECT_GE(limits.maxBindGroups, 4u);
    EXPECT_GE(limits.maxColorAttachments, 2u);
}

TEST_F(GpuDevice, ARequestBeyondTheAdaptersLimitsFails) {
    QvGpuLimits limits{};
    ASSERT_TRUE(QvGpuAdapterGetLimits(adapter, &limits));
    // One byte over the adapter's own maximum makes this the only limit that cannot be met.
    limits.maxBufferSize += 1;
    QvGpuDeviceDescriptor d{"TooMuch", &limits, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Starts out as a success, so the checks below pass only if the callback really ran and stored
    // an error.
    struct Answer {
        bool called = false;
        QvGpuRequestStatus status = QvGpuRequestStatus_Success;
        QvGpuDevice device = nullptr;
    } answer;
    QvGpuAdapterRequestDevice(
        adapter, &d,
        [](QvGpuRequestStatus status, QvGpuDevice dev, const char*, void* user) {
            *static_cast<Answer*>(user) = {true, status, dev};
        },
        &answer);
    EXPECT_FALSE(answer.called) << "callbacks run only inside process-events";
    QvGpuInstanceProcessEvents(instance);
    EXPECT_TRUE(answer.called);
    EXPECT_EQ(answer.status, QvGpuRequestStatus_Error);
    EXPECT_EQ(answer.device, nullptr);
}

TEST_F(GpuDevice, AfterDestroyEveryCallIsANoOp) {
    // Created while the device still works, so the later write and map use a real buffer of a lost
    // device.
    QvGpuBuffer readback = buffer(256, QvGpuBufferUsage_MapRead | QvGpuBufferUsage_CopyDst);
    QvGpuDeviceDestroy(device);
    QvGpuDevicePoll(device, 1);
    EXPECT_EQ(lostCalls, 1);
    EXPECT_EQ(lostReason, QvGpuDeviceLostReason_Destroyed);
    EXPECT_TRUE(QvGpuDeviceIsLost(device));

    QvGpuBufferDescriptor bd{nullptr, QvGpuBufferUsage_Vertex, 64};
    EXPECT_EQ(QvGpuDeviceCreateBuffer(device, &bd), nullptr);
    QvGpuTextureDescriptor td{nullptr, QvGpuTextureUsage_CopySrc, 4, 4, 1, 1, 1, QvGpuTextureFormat_RGBA8Unorm};
    EXPECT_EQ(QvGpuDeviceCreateTexture(device, &td), nullptr);
    EXPECT_EQ(QvGpuDeviceCreateCommandEncoder(device, nullptr), nullptr);
    QvGpuQueueSubmit(queue, 0, nullptr);
    const std::uint32_t word = 1;
    QvGpuQueueWriteBuffer(queue, readback, 0, &word, 4);
    // Starts as success, so the final check shows that the callback still runs on a lost device
    // and reports the loss; popped below works the same way.
    QvGpuMapStatus status = QvGpuMapStatus_Success;
    QvGpuBufferMapAsync(
        readback, 0, 0, [](QvGpuMapStatus s, const char*, void* u) { *static_cast<QvGpuMapStatus*>(u) = s; }, &status);
    QvGpuDevicePushErrorScope(device, QvGpuErrorFilter_Validation);
    QvGpuPopErrorScopeStatus popped = QvGpuPopErrorScopeStatus_Success;
    QvGpuDevicePopErrorScope(
        device,
        [](QvGpuPopErrorScopeStatus s, QvGpuErrorType, const char*, void* u) {
            *static_cast<QvGpuPopErrorScopeStatus*>(u) = s;
        },
        &popped);
    // A second destroy must not raise the loss count. The poll after it gives pending callbacks
    // their chance to run before the checks.
    QvGpuDeviceDestroy(device);
    QvGpuDevicePoll(device, 1);
    EXPECT_EQ(status, QvGpuMapStatus_DeviceLost);
    EXPECT_EQ(popped, QvGpuPopErrorScopeStatus_DeviceLost);
    EXPECT_EQ(lostCalls, 1) << "the loss is reported once";
    EXPECT_TRUE(takeErrors().empty()) << "calls on a lost device report nothing";
}

TEST_F(GpuDevice, TheValidationLayerIsWatching) {
    // Raw misuse through the device underneath must reach the test's message list, or the "no message" checks of
    // every other test would prove nothing.
    if (messages.empty()) {
        // A minLod above maxLod breaks a rule of the Vulkan specification, which the validation
        // layer reports.
        VkSamplerCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
        info.minLod = 4;
        info.maxLod = 1;
        VkSampler sampler = VK_NULL_HANDLE;
        vkCreateSampler(QvGpuDeviceGetVulkanDevice(device), &info, nullptr, &sampler);
        if (sampler)
            vkDestroySampler(QvGpuDeviceGetVulkanDevice(device), sampler, nullptr);
    }
    // Without the validation layer the misuse above leaves no message, so the check is skipped,
    // not failed.
    if (access("/usr/share/vulkan/explicit_layer.d/VkLayer_khronos_validation.json", R_OK) != 0)
        GTEST_SKIP() << "the validation layer is not installed";
    EXPECT_FALSE(messages.empty());
    // TearDown fails if a message is left in the list, so the provoked one is removed.
    messages.clear();
}

TEST_F(GpuDevice, TheNextSubmitSignalsAnAddedSemaphore) {
    VkDevice vk = QvGpuDeviceGetVulkanDevice(device);
    ASSERT_NE(vk, VK_NULL_HANDLE);
    EXPECT_NE(QvGpuInstanceGetVulkanInstance(instance), VK_NULL_HANDLE);
    EXPECT_NE(QvGpuAdapterGetVulkanPhysicalDevice(adapter), VK_NULL_HANDLE);
    VkQueue vkQueue = QvGpuQueueGetVulkanQueue(queue);
    ASSERT_NE(vkQueue, VK_NULL_HANDLE);
    VkSemaphoreCreateInfo si{};
    si.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
    VkSemaphore semaphore = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateSemaphore(vk, &si, nullptr, &semaphore), VK_SUCCESS);
    // The semaphore has to be added before the submit that should signal it. An empty encoder is
    // enough, as only the signal matters.
    QvGpuQueueAddSignalVulkanSemaphore(queue, semaphore);
    QvGpuCommandEncoder e = encoder();
    submit(e);
    // The host's side: a submit that waits on the semaphore completes only if the layer's submit signalled it.
    VkFenceCreateInfo fi{};
    fi.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    VkFence fence = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateFence(vk, &fi, nullptr, &fence), VK_SUCCESS);
    VkPipelineStageFlags stage = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.waitSemaphoreCount = 1;
    submit.pWaitSemaphores = &semaphore;
    submit.pWaitDstStageMask = &stage;
    ASSERT_EQ(vkQueueSubmit(vkQueue, 1, &submit, fence), VK_SUCCESS);
    // The timeout is 5 seconds in nanoseconds, so a semaphore that is not signalled fails the test
    // instead of hanging it. After a successful wait the host's submit has finished with the fence
    // and the semaphore, and both can be destroyed.
    EXPECT_EQ(vkWaitForFences(vk, 1, &fence, VK_TRUE, 5'000'000'000ull), VK_SUCCESS);
    vkDestroyFence(vk, fence, nullptr);
    vkDestroySemaphore(vk, semaphore, nullptr);
}

TEST_F(GpuDevice, ATextureOverAForeignImageRendersAndReportsItsRelease) {
    VkDevice vk = QvGpuDeviceGetVulkanDevice(device);
    VkImageCreateInfo ii{};
    ii.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    ii.imageType = VK_IMAGE_TYPE_2D;
    ii.format = VK_FORMAT_R8G8B8A8_UNORM;
    ii.extent = {4, 4, 1};
    ii.mipLevels = 1;
    ii.arrayLayers = 1;
    ii.samples = VK_SAMPLE_COUNT_1_BIT;
    ii.tiling = VK_IMAGE_TILING_OPTIMAL;
    // The wrapper below asks for rendering and copying out, so the image needs the matching colour
    // attachment and transfer source bits.
    ii.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    VkImage image = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateImage(vk, &ii, nullptr, &image), VK_SUCCESS);
    VkMemoryRequirements needs;
    vkGetImageMemoryRequirements(vk, image, &needs);
    VkPhysicalDeviceMemoryProperties memory;
    vkGetPhysicalDeviceMemoryProperties(QvGpuAdapterGetVulkanPhysicalDevice(adapter), &memory);
    VkMemoryAllocateInfo ai{};
    ai.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    ai.allocationSize = needs.size;
    // Bit i of memoryTypeBits is set when memory type i suits the image; bits 0b1100 would pick
    // type 2. The first match will do because the test does not map this memory.
    for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i)
        if (needs.memoryTypeBits & (1u << i)) {
            ai.memoryTypeIndex = i;
            break;
        }
    VkDeviceMemory bytes = VK_NULL_HANDLE;
    ASSERT_EQ(vkAllocateMemory(vk, &ai, nullptr, &bytes), VK_SUCCESS);
    ASSERT_EQ(vkBindImageMemory(vk, image, bytes, 0), VK_SUCCESS);

    bool released = false;
    // Must describe the image as created above: 4 by 4, one layer, one mip, one sample, the same
    // format.
    QvGpuTextureDescriptor td{nullptr, QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_CopySrc,
                              4,       4,
                              1,       1,
                              1,       QvGpuTextureFormat_RGBA8Unorm};
    QvGpuTexture wrapped = QvGpuDeviceCreateTextureFromVulkanImage(
        device, image, &td, [](void* user) { *static_cast<bool*>(user) = true; }, &released);
    ASSERT_NE(wrapped, nullptr);
    // Released by hand and not through own(), which would hold the view until TearDown, when the
    // image is destroyed and the released flag is gone.
    QvGpuTextureView target = QvGpuTextureCreateView(wrapped, nullptr);
    QvGpuCommandEncoder e = encoder();
    // Nothing is drawn; the clear alone colours the image, and 0, 1, 0, 1 reads back as the bytes
    // 0, 255, 0, 255.
    QvGpuColorAttachment c{target, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, {0, 1, 0, 1}};
    QvGpuRenderPassDescriptor rp{nullptr, 1, &c, nullptr};
    QvGpuRenderPass pass = QvGpuCommandEncoderBeginRenderPass(e, &rp);
    QvGpuRenderPassEnd(pass);
    QvGpuRenderPassRelease(pass);
    submit(e);
    EXPECT_EQ(at(readTexture(wrapped), 4, 2, 2), (Rgba{0, 255, 0, 255}));
    QvGpuTextureViewRelease(target);
    QvGpuTextureRelease(wrapped);
    // The poll lets the layer deliver its release callback. Only after that does the test destroy
    // the image, which it owns, and then the memory behind it.
    QvGpuDevicePoll(device, 1);
    EXPECT_TRUE(released);
    vkDestroyImage(vk, image, nullptr);
    vkFreeMemory(vk, bytes, nullptr);
}

} // namespace

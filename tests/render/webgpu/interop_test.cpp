// The images and the semaphore shared with a host, on a renderer started as a guest (on the host's instance, no
// surface) and headless: what a frame makes, what a size change replaces, what the host's descriptors are, the
// depth request, the imports that cannot import, the overlay hand-over and the semaphore hand-shake.
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/draw_list_records.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/render_backend.h"
#include "render/renderer3d.h"
#include "render/viewport_fn.h"
#include "render/webgpu/capture.h"
#include "render/webgpu/frame.h"
#include "render/webgpu/interop.h"
#include "scene/creation.h"
#include "scene/host/option_cache.h"

#include "gpu_backend_fixture.h"
#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using WebGPU::passes;
using WebGPU::state;

// Decides what Backend::init receives in SetUp: a handle with the host's own instance for kGuest,
// null for kHeadless.
enum class Mode { kGuest, kHeadless };

// Becomes the suffix of the test names. GoogleTest accepts letters, digits and underscores there,
// and the names have to differ between the modes.
std::string modeName(const ::testing::TestParamInfo<Mode>& info) {
    return info.param == Mode::kGuest ? "Guest" : "Headless";
}

// The file behind a descriptor: two descriptors of one allocation name the same file, a new allocation another.
std::pair<dev_t, ino_t> fileOf(int fd) {
    // Device and inode identify the file, where descriptor numbers would mislead: a number is
    // reused as soon as it is closed. {0, 0} stands for no descriptor or a failed fstat.
    struct stat s {};
    if (fd < 0 || fstat(fd, &s) != 0)
        return {0, 0};
    return {s.st_dev, s.st_ino};
}

// A snapshot of one shared image. It holds no descriptor, so it can be copied and compared after
// later frames without keeping the memory alive.
struct Shared {
    bool available;
    std::uint64_t allocation;
    int width;
    int height;
    std::pair<dev_t, ino_t> file;
};

// Takes the image's accessors as function pointers so that colour, overlay and depth are read
// alike. The sizes start at -1, which makes a size function that writes nothing show up as a wrong
// size.
Shared shared(bool available, std::uint64_t allocation, void (*size)(int*, int*), int (*dup)()) {
    Shared s{available, allocation, -1, -1, {0, 0}};
    size(&s.width, &s.height);
    // The duplicate belongs to the caller, so it is closed once the file is identified. A negative
    // result means that no descriptor was given and there is nothing to close.
    const int fd = dup();
    s.file = fileOf(fd);
    if (fd >= 0)
        close(fd);
    return s;
}

Shared colour() {
    return shared(WebGPU::interopColourAvailable(), WebGPU::interopColourAllocationSize(), &WebGPU::interopColourSize,
                  &WebGPU::interopColourDupFd);
}
Shared overlay() {
    // Handing out the overlay's descriptor marks it taken; the tests that read it mean that.
    return shared(WebGPU::interopOverlayAvailable(), WebGPU::interopOverlayAllocationSize(),
                  &WebGPU::interopOverlaySize, &WebGPU::interopOverlayDupFd);
}
Shared depth() {
    return shared(WebGPU::interopDepthAvailable(), WebGPU::interopDepthAllocationSize(), &WebGPU::interopDepthSize,
                  &WebGPU::interopDepthDupFd);
}

// A Vulkan structure with its type and chain set and every other member zero.
template <class T> T made(VkStructureType type, const void* next = nullptr) {
    // Value initialisation zeroes the remaining members. The next pointer is stored as it is, so
    // the chained structure has to live until the Vulkan call that reads it.
    T value{};
    value.sType = type;
    value.pNext = next;
    return value;
}

// A host's own Vulkan device on the same driver, importing a shared colour image from its descriptor as a host
// does (an image of the creation parameters the backend documents, bound to the imported memory) and copying it
// into CPU memory. Empty when any step fails.
std::vector<std::uint8_t> hostReadsColour(int fd, std::uint32_t width, std::uint32_t height, std::uint64_t size) {
    std::vector<std::uint8_t> pixels;
    auto app = made<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    app.apiVersion = VK_API_VERSION_1_3;
    auto instanceInfo = made<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    instanceInfo.pApplicationInfo = &app;
    VkInstance instance = VK_NULL_HANDLE;
    if (vkCreateInstance(&instanceInfo, nullptr, &instance) != VK_SUCCESS)
        return pixels;
    // Room for one handle, so the first device listed is used. With no device the handle stays
    // null, which the check before vkCreateDevice catches.
    std::uint32_t count = 1;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    vkEnumeratePhysicalDevices(instance, &count, &physical);
    const float priority = 1.0f;
    auto queueInfo = made<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    // The family index stays 0 from the zeroed structure. vkGetDeviceQueue and the command pool
    // below use family 0 too, and the three have to agree.
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    const char* extensions[] = {VK_KHR_EXTERNAL_MEMORY_FD_EXTENSION_NAME};
    auto deviceInfo = made<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    deviceInfo.enabledExtensionCount = 1;
    deviceInfo.ppEnabledExtensionNames = extensions;
    VkDevice device = VK_NULL_HANDLE;
    if (physical == VK_NULL_HANDLE || vkCreateDevice(physical, &deviceInfo, nullptr, &device) != VK_SUCCESS) {
        vkDestroyInstance(instance, nullptr);
        return pixels;
    }
    VkQueue queue = VK_NULL_HANDLE;
    vkGetDeviceQueue(device, 0, 0, &queue);
    VkPhysicalDeviceMemoryProperties memory{};
    vkGetPhysicalDeviceMemoryProperties(physical, &memory);
    // Picks the first memory type that the resource allows and that has all the wanted flags. With
    // bits 0110 and a type 1 that lacks a flag, the answer is 2. When nothing fits it falls back
    // to type 0.
    const auto typeOf = [&](std::uint32_t bits, VkMemoryPropertyFlags want) {
        for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i)
            if ((bits & (1u << i)) != 0 && (memory.memoryTypes[i].propertyFlags & want) == want)
                return i;
        return 0u;
    };

    // Chained to the image's creation because Vulkan wants an image told in advance that its
    // memory will come from an external handle of this type.
    auto external = made<VkExternalMemoryImageCreateInfo>(VK_STRUCTURE_TYPE_EXTERNAL_MEMORY_IMAGE_CREATE_INFO);
    external.handleTypes = VK_EXTERNAL_MEMORY_HANDLE_TYPE_OPAQUE_FD_BIT;
    auto imageInfo = made<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO, &external);
    // Flags, format, extent and usage describe the image a second time. Sharing through an opaque
    // descriptor needs both sides to create it with the same parameters, so a change on the
    // exporting side has to be repeated here.
    imageInfo.flags = VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
    imageInfo.imageType = VK_IMAGE_TYPE_2D;
    imageInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
    imageInfo.extent = {width, height, 1};
    imageInfo.mipLevels = imageInfo.arrayLayers = 1;
    imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
    imageInfo.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                      VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    VkImage image = VK_NULL_HANDLE;
    vkCreateImage(device, &imageInfo, nullptr, &image);
    VkMemoryRequirements needs{};
    vkGetImageMemoryRequirements(device, image, &needs);
    // The chain runs from the allocation to the import to the dedicated structure, which ties the
    // imported memory to this one image.
    auto dedicated = made<VkMemoryDedicatedAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO);
    dedicated.image = image;
    auto import = made<VkImportMemoryFdInfoKHR>(VK_STRUCTURE_TYPE_IMPORT_MEMORY_FD_INFO_KHR, &dedicated);
    import.handleType = VK_EXTERNAL_MEMORY_HANDLE_TYPE_OPAQUE_FD_BIT;
    import.fd = fd;
    auto allocation = made<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, &import);
    // An import has to state the size of the exporting allocation, so the size passed in is used
    // and not needs.size.
    allocation.allocationSize = size;
    allocation.memoryTypeIndex = typeOf(needs.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    VkDeviceMemory imported = VK_NULL_HANDLE;
    // The bind is tried only if the import succeeded. Whether both worked is kept for the submit,
    // because a copy from an image without memory must not run.
    const bool bound = vkAllocateMemory(device, &allocation, nullptr, &imported) == VK_SUCCESS &&
                       vkBindImageMemory(device, image, imported, 0) == VK_SUCCESS;
    if (!bound)
        close(fd); // a failed import leaves the descriptor to the caller

    auto bufferInfo = made<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    // The cast makes the product 64 bits wide; an 80 x 60 image needs 19200 bytes.
    bufferInfo.size = VkDeviceSize(width) * height * 4;
    bufferInfo.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    vkCreateBuffer(device, &bufferInfo, nullptr, &buffer);
    // Overwrites the image's requirements with the buffer's. The image's memory type is chosen
    // above for that reason.
    vkGetBufferMemoryRequirements(device, buffer, &needs);
    auto bufferAllocation = made<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    bufferAllocation.allocationSize = needs.size;
    // Host coherent memory lets the CPU read the finished copy without invalidating the mapped
    // range first.
    bufferAllocation.memoryTypeIndex =
        typeOf(needs.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    VkDeviceMemory readable = VK_NULL_HANDLE;
    vkAllocateMemory(device, &bufferAllocation, nullptr, &readable);
    vkBindBufferMemory(device, buffer, readable, 0);

    auto poolInfo = made<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    VkCommandPool pool = VK_NULL_HANDLE;
    vkCreateCommandPool(device, &poolInfo, nullptr, &pool);
    auto commandInfo = made<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    commandInfo.commandPool = pool;
    commandInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    commandInfo.commandBufferCount = 1;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    vkAllocateCommandBuffers(device, &commandInfo, &commands);
    auto begin = made<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    vkBeginCommandBuffer(commands, &begin);
    // The backend's frame ended before the host reads (the CPU wait of the present), so the host only moves the
    // image into a copy layout; the software driver keeps the contents through that.
    auto barrier = made<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
    barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0,
                         nullptr, 1, &barrier);
    // A buffer row length of zero means tightly packed rows, so the result has no padding and can
    // be compared byte for byte with a capture.
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width, height, 1};
    vkCmdCopyImageToBuffer(commands, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer, 1, &region);
    vkEndCommandBuffer(commands);
    auto submit = made<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands;
    // Waiting for the queue to be idle makes sure the copy has finished before the memory is
    // mapped. If a step fails the vector stays empty, which the caller sees as a wrong size.
    if (bound && vkQueueSubmit(queue, 1, &submit, VK_NULL_HANDLE) == VK_SUCCESS &&
        vkQueueWaitIdle(queue) == VK_SUCCESS) {
        void* mapped = nullptr;
        if (vkMapMemory(device, readable, 0, bufferInfo.size, 0, &mapped) == VK_SUCCESS) {
            const auto* bytes = static_cast<const std::uint8_t*>(mapped);
            // Copies bufferInfo.size bytes and not the allocation's size, which the driver may
            // have rounded up.
            pixels.assign(bytes, bytes + bufferInfo.size);
            vkUnmapMemory(device, readable);
        }
    }
    // Children go before the device and the device before the instance. Destroying the pool also
    // frees its command buffer, and the destroy and free calls accept null handles, so a failed
    // import needs no separate path.
    vkDestroyCommandPool(device, pool, nullptr);
    vkDestroyBuffer(device, buffer, nullptr);
    vkFreeMemory(device, readable, nullptr);
    vkDestroyImage(device, image, nullptr);
    vkFreeMemory(device, imported, nullptr);
    vkDestroyDevice(device, nullptr);
    vkDestroyInstance(instance, nullptr);
    return pixels;
}

class InteropTest : public QvTest::GpuBackendTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        QvTest::GpuBackendTest::SetUp();
        if (IsSkipped())
            return;
        // In guest mode the fixture plays the host: it creates the instance, passes it in and goes
        // on owning it. The message callback keeps a pointer to the fixture, so the instance must
        // not outlive it.
        if (GetParam() == Mode::kGuest) {
            const QvGpuInstanceDescriptor descriptor{1,
                                                     [](const char* message, void* self) {
                                                         static_cast<InteropTest*>(self)->messages.emplace_back(
                                                             message);
                                                     },
                                                     this};
            hostInstance = QvGpuCreateInstance(&descriptor);
            ASSERT_NE(hostInstance, nullptr);
            QvGpuHostHandle handle{hostInstance, nullptr, 0, 0, 1};
            ASSERT_EQ(Backend::init(&handle), kSuccess);
        } else {
            ASSERT_EQ(Backend::init(nullptr), kSuccess);
        }
        QvGlobals->ctx().get<QvOptionCache>().drawBackground = false;
        camera = makeCamera(Math::Matrix4d::translation({0, 0, 10}));
        window = Scene::create(kWindow, "interopWindow", QvNull);
        viewport = makeLitViewport(window, "interopViewport", camera, 80, 60);
        resize(80, 60);
    }

    void TearDown() override {
        // The camera is null when SetUp was skipped or stopped at a failed start, and then there
        // is no scene state to undo.
        if (camera != QvNull) {
            QvGlobals->ctx().get<QvOptionCache>().drawBackground = QvOptionCache{}.drawBackground;
            QvGlobals->get<QvRenderItemLists>(viewport) = {};
            QvGlobals->destroy(camera);
        }
        QvTest::GpuBackendTest::TearDown();
        // Released after the base teardown, because a guest backend was started on this instance
        // and must not lose it while it is still in use.
        if (hostInstance != nullptr)
            QvGpuInstanceRelease(hostInstance);
    }

    // The projection depends on the viewport's aspect, so it is recomputed with the size. The
    // shared images follow at the next frame and not here.
    void resize(int width, int height) {
        QvGlobals->get<QvViewportComponent>(viewport).size = {width, height};
        QvViewportFn{viewport}.computeProjectionMatrix();
    }

    // A red box facing the camera in the middle of the view, `scale` times its unit size.
    void addRedMarker(double scale = 3.0) {
        RenderItem made;
        made.meshIndex = Backend::getPrimitiveMeshIndex(RenderItem::kBoxShaded);
        made.primitiveType = RenderItem::kBoxShaded;
        made.isLine = 0;
        made.transform = Math::Matrix4d::scaling({scale, scale, scale});
        made.color = {1, 0, 0, 1};
        QvGlobals->get<QvRenderItemLists>(viewport)[QvRenderTechnique::kShaded][QvRenderLayer::kInside].push_back(made);
    }

    // One frame as the host drives it: the viewport, then the frame's end.
    void frame() {
        // A failed ASSERT returns from frame() alone; the calling test goes on after recording the
        // failure.
        ASSERT_EQ(renderViewport(viewport), kSuccess);
        WebGPU::presentFrame();
    }

    QvGpuInstance hostInstance = nullptr;
    QvEntity camera{QvNull};
    QvEntity window{QvNull};
    QvEntity viewport{QvNull};
};

TEST_P(InteropTest, AFrameMakesColourAndOverlayOfItsSizeAndAResizeReplacesBothWithNewMemory) {
    EXPECT_FALSE(WebGPU::interopColourAvailable()) << "nothing is shared before the first frame";
    frame();
    // Both snapshots are taken after the frame has been presented, when the images exist. Reading
    // the overlay marks it as taken, which does not matter to the sizes and files compared here.
    const Shared c = colour();
    const Shared o = overlay();
    EXPECT_EQ(WebGPU::interopColourFormat(), 0);
    for (const Shared& s : {c, o}) {
        EXPECT_TRUE(s.available);
        EXPECT_EQ(s.width, 80);
        EXPECT_EQ(s.height, 60);
        // 80 x 60 x 4 is 19200 bytes. This is a lower bound, since drivers may pad an image's
        // memory.
        EXPECT_GE(s.allocation, std::uint64_t(80 * 60 * 4));
        EXPECT_NE(s.file.second, ino_t(0)) << "a descriptor of the memory";
    }
    EXPECT_NE(c.file, o.file);
    EXPECT_EQ(colour().file, c.file) << "the same frame size keeps the same memory";

    resize(64, 48);
    frame();
    const Shared c2 = colour();
    const Shared o2 = overlay();
    EXPECT_EQ(std::pair(c2.width, c2.height), std::pair(64, 48));
    EXPECT_EQ(std::pair(o2.width, o2.height), std::pair(64, 48));
    EXPECT_NE(c2.file, c.file);
    EXPECT_NE(o2.file, o.file);
}

TEST_P(InteropTest, TheSceneIsToneMappedIntoTheSharedColourImage) {
    frame();
    ASSERT_TRUE(WebGPU::interopColourAvailable());
    EXPECT_TRUE(state().sceneImageIsInteropColour);
    // The scene image and the shared one are the same texture, so the capture below reads what a
    // host would get and not a copy.
    EXPECT_EQ(state().sceneImage.texture, state().interopColour.texture);
    // The HDR clear without a window, (0.1, 0.1, 0.1, 0) through the Linear map.
    const QvImageCapture image = WebGPU::captureSceneTexture();
    ASSERT_TRUE(image.isValid());
    ASSERT_EQ(image.width, 80);
    // 0.1 * 255 is 25.5, so 24 to 27 pass. An sRGB curve would give a much higher value, and the
    // alpha of the clear has to come through as 0.
    EXPECT_NEAR(image.bytes[0], 0.1 * 255.0, 1.5);
    EXPECT_EQ(image.bytes[3], 0);
}

TEST_P(InteropTest, AHostClosingItsDescriptorsNeverTouchesTheBackendsOwn) {
    frame();
    const Shared before = colour();
    // If the backend gave out its own descriptor, the first close would end it and the next
    // duplicate would fail. Several rounds followed by another frame show that each call yields a
    // separate one.
    for (int i = 0; i < 4; ++i) {
        const int fd = WebGPU::interopColourDupFd();
        ASSERT_GE(fd, 0);
        ASSERT_EQ(close(fd), 0);
    }
    frame();
    EXPECT_EQ(colour().file, before.file);
    EXPECT_TRUE(WebGPU::captureSceneTexture().isValid());
}

TEST_P(InteropTest, TheDepthRequestNeedsTwoPositiveSidesWithinTheLimitAndMakesOneImagePerSize) {
    const int over = int(WebGPU::maxImageSide()) + 1;
    const struct {
        int width, height;
        bool made;
        const char* message;
    } cases[] = {{0, 10, false, nullptr},
                 {10, 0, false, nullptr},
                 {-3, 5, false, nullptr},
                 {over, 8, false, "exceeds the device limit"},
                 {8, over, false, "exceeds the device limit"},
                 {32, 24, true, nullptr}};
    // The valid size has to come last. Once an image exists interopDepthAvailable() is true, which
    // would spoil the checks of the rejected sizes, and the code after the loop uses the 32 x 24
    // image.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        QvTest::LogCapture log;
        WebGPU::ensureInteropDepthGuest(c.width, c.height);
        EXPECT_EQ(WebGPU::interopDepthAvailable(), c.made);
        if (c.message != nullptr) {
            EXPECT_TRUE(log.logged(c.message));
        }
    }
    const Shared first = depth();
    WebGPU::ensureInteropDepthGuest(32, 24);
    EXPECT_EQ(depth().file, first.file) << "the same size again keeps the image";
    EXPECT_EQ(std::pair(first.width, first.height), std::pair(32, 24));
    // A different size has to bring new memory, even a smaller one that would fit in the old
    // allocation.
    WebGPU::ensureInteropDepthGuest(16, 12);
    EXPECT_NE(depth().file, first.file);
    frame(); // the depth image is written from the next frame on
    EXPECT_TRUE(WebGPU::interopDepthAvailable());
}

TEST_P(InteropTest, AnImportReportsFailureAndKeepsEverySharedImage) {
    frame();
    WebGPU::ensureInteropDepthGuest(80, 60);
    const Shared c = colour();
    const Shared d = depth();
    // Read from the backend's own descriptor and not through overlay(), which would mark the
    // overlay as taken and break the overlayTaken check below. It stays open because the backend
    // owns it.
    const std::pair<dev_t, ino_t> o =
        state().interopOverlay.image.fd >= 0 ? fileOf(state().interopOverlay.image.fd) : std::pair<dev_t, ino_t>{0, 0};
    EXPECT_FALSE(WebGPU::importInteropColour(42, 80, 60));
    EXPECT_FALSE(WebGPU::importInteropDepth(42, 80, 60));
    EXPECT_FALSE(WebGPU::importInteropOverlay(42, 80, 60));
    EXPECT_FALSE(state().overlayTaken) << "a failed import takes nothing";
    EXPECT_EQ(colour().file, c.file);
    EXPECT_EQ(depth().file, d.file);
    EXPECT_EQ(fileOf(state().interopOverlay.image.fd), o);

    // Guest images go on being made after it.
    resize(40, 30);
    frame();
    const Shared after = colour();
    EXPECT_EQ(std::pair(after.width, after.height), std::pair(40, 30));
}

TEST_P(InteropTest, TakingTheOverlayMovesTheGuestGuiIntoItClearedToTransparent) {
    frame();
    WebGPU::State& g = state();
    // Before the host takes it, the GUI is drawn over the scene image.
    WebGPU::guestOverlayOpen();
    ASSERT_TRUE(WebGPU::isSwapPassOpen());
    WebGPU::presentFrame();
    // Drawing and presenting the GUI does not count as taking the overlay. Asking for its
    // descriptor does, and closing that descriptor at once does not undo it.
    EXPECT_FALSE(g.overlayTaken);

    const int fd = WebGPU::interopOverlayDupFd();
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(g.overlayTaken);
    // The second round shows that the overlay works on a later frame too. Nothing is drawn between
    // opening and presenting, so each of the 19200 bytes has to be the clear value.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(renderViewport(viewport), kSuccess);
        // Opened after the viewport is rendered and before the present, which is the order a guest
        // GUI follows in its frame.
        WebGPU::guestOverlayOpen();
        ASSERT_TRUE(WebGPU::isSwapPassOpen());
        WebGPU::presentFrame();
        int width = 0;
        int height = 0;
        bool bgra = true;
        std::vector<std::uint8_t> pixels;
        ASSERT_TRUE(WebGPU::passes().capture->readbackTexture(g.interopOverlay.texture, g.interopOverlay.image.width,
                                                              g.interopOverlay.image.height, width, height, bgra,
                                                              pixels));
        ASSERT_EQ(pixels.size(), std::size_t(80 * 60 * 4));
        std::size_t nonZero = 0;
        for (std::uint8_t b : pixels)
            nonZero += b != 0 ? 1 : 0;
        EXPECT_EQ(nonZero, 0u) << "the overlay is cleared to (0, 0, 0, 0) for the GUI";
    }
}

TEST_P(InteropTest, WithoutSemaphoreExportEveryFrameWaitsOnTheCpuAndNoneIsPending) {
    // This test and the next one split on the same query, so a given device runs one of them and
    // skips the other.
    if (QvGpuDeviceHasExternalSemaphoreFd(state().device) != 0)
        GTEST_SKIP() << "the device exports semaphores; the signalling rows cover it";
    frame();
    EXPECT_FALSE(WebGPU::interopSyncAvailable());
    EXPECT_EQ(WebGPU::interopSyncSemaphoreDupFd(), -1);
    frame();
    EXPECT_FALSE(WebGPU::interopSyncPending());
    // Polls without waiting, so a result of 1 means the queue was already empty when the present
    // returned.
    EXPECT_EQ(QvGpuDevicePoll(state().device, 0), 1) << "the frame's work was finished before the present returned";
}

TEST_P(InteropTest, TwoFramesWithoutAcknowledgementSignalOnceThenWaitOnTheCpu) {
    if (QvGpuDeviceHasExternalSemaphoreFd(state().device) == 0)
        GTEST_SKIP() << "the device cannot export semaphores (VK_KHR_external_semaphore_fd is missing), so frames "
                        "wait on the CPU instead of signalling";
    frame();
    ASSERT_TRUE(WebGPU::interopSyncAvailable());
    // The first frame signals and leaves the semaphore pending. A binary semaphore must not be
    // signalled again before something has waited on it, so the second frame waits on the CPU
    // instead. interopSyncConsumed() clears the pending state, and the third frame signals again.
    EXPECT_TRUE(WebGPU::interopSyncPending());
    frame();
    EXPECT_TRUE(WebGPU::interopSyncPending());
    EXPECT_EQ(QvGpuDevicePoll(state().device, 0), 1) << "the second frame waited";
    WebGPU::interopSyncConsumed();
    EXPECT_FALSE(WebGPU::interopSyncPending());
    frame();
    EXPECT_TRUE(WebGPU::interopSyncPending());
}

TEST_P(InteropTest, TheShutDownLeavesNothingShared) {
    frame();
    WebGPU::ensureInteropDepthGuest(8, 8);
    Backend::destroy();
    // The accessors are called after the backend is gone and still have to answer. A size of 0 x 0
    // shows that they wrote a value, since shared() starts both sides at -1.
    for (const Shared& s : {colour(), depth()}) {
        EXPECT_FALSE(s.available);
        EXPECT_EQ(s.allocation, 0u);
        EXPECT_EQ(std::pair(s.width, s.height), std::pair(0, 0));
        EXPECT_EQ(s.file.second, ino_t(0));
    }
    EXPECT_FALSE(WebGPU::interopSyncPending());
}

TEST_P(InteropTest, AHostImportingTheColourDescriptorReadsTheRenderedScene) {
    addRedMarker();
    frame();
    const QvImageCapture scene = WebGPU::captureSceneTexture();
    ASSERT_TRUE(scene.isValid());
    int width = 0;
    int height = 0;
    WebGPU::interopColourSize(&width, &height);
    // The fresh duplicate is handed to the import, which takes it over when it succeeds, so the
    // test does not close it itself.
    const std::vector<std::uint8_t> host =
        hostReadsColour(WebGPU::interopColourDupFd(), std::uint32_t(width), std::uint32_t(height),
                        WebGPU::interopColourAllocationSize());
    ASSERT_EQ(host.size(), scene.bytes.size());
    std::size_t apart = 0;
    // Counts bytes that differ by more than one step. The conversion to int keeps the difference
    // signed before abs.
    for (std::size_t i = 0; i < host.size(); ++i)
        apart += std::abs(int(host[i]) - int(scene.bytes[i])) > 1 ? 1 : 0;
    EXPECT_EQ(apart, 0u) << "bytes the host reads differ from the scene image";
    // Four bytes per pixel in packed rows: at 80 x 60 the middle pixel (40, 30) starts at (30 * 80
    // + 40) * 4 = 9760.
    const std::uint8_t* middle = &host[(std::size_t(height / 2) * std::size_t(width) + std::size_t(width / 2)) * 4];
    EXPECT_GT(middle[0], 200) << "the red marker reaches the host";
    EXPECT_EQ(middle[3], 255);
}

TEST_P(InteropTest, TheDepthImageHoldsTheSceneDepthAndOneWhereNothingWasDrawn) {
    // Requested before the frame, because a depth image is filled by the frames that follow its
    // creation.
    WebGPU::ensureInteropDepthGuest(80, 60);
    // At unit size the box covers the middle and leaves the corners clear, so one image gives both
    // kinds of depth.
    addRedMarker(1.0);
    frame();
    WebGPU::State& g = state();
    int width = 0;
    int height = 0;
    bool bgra = false;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(passes().capture->readbackTexture(g.interopDepth.texture, 80, 60, width, height, bgra, bytes));
    ASSERT_EQ(bytes.size(), std::size_t(80 * 60 * 4));
    const auto depthAt = [&](int x, int y) {
        float value = 0;
        // A depth value is one 32-bit float stored in the byte array. memcpy reads it without
        // assuming alignment or breaking the aliasing rules.
        std::memcpy(&value, &bytes[(std::size_t(y) * 80 + std::size_t(x)) * 4], sizeof value);
        return value;
    };
    EXPECT_FLOAT_EQ(depthAt(0, 0), 1.0f) << "the clear where nothing was drawn";
    EXPECT_FLOAT_EQ(depthAt(79, 59), 1.0f);
    const float middle = depthAt(40, 30);
    EXPECT_GT(middle, 0.0f);
    EXPECT_LT(middle, 1.0f) << "the marker's depth";
}

TEST_P(InteropTest, ADeadViewportRendersNothingAndLeavesTheSharedImagesAlone) {
    const QvEntity gone = QvGlobals->create();
    QvGlobals->emplace<QvRenderItemLists>(gone);
    auto& view = QvGlobals->emplace<QvViewportComponent>(gone);
    view.camera = camera;
    view.size = {80, 60};
    QvGlobals->emplace<QvViewportRenderComponent>(gone);
    QvViewportFn{gone}.computeProjectionMatrix();
    // Rendered once while alive, which shows that the hand-built viewport works. The later failure
    // is then due to its destruction and not to a missing component.
    ASSERT_EQ(renderViewport(gone), kSuccess);
    WebGPU::presentFrame();
    const Shared before = colour();
    // The number of scene copies is noted before the entity dies, so that the refused render can
    // be shown to add none.
    const std::size_t copies = state().sceneCopies.size();
    QvGlobals->destroy(gone);
    QvTest::LogCapture log;
    EXPECT_EQ(renderViewport(gone), kFailure);
    EXPECT_TRUE(log.logged("is not a live entity"));
    EXPECT_EQ(state().sceneCopies.size(), copies);
    EXPECT_EQ(colour().file, before.file);
}

// Runs each test of the suite twice, with names ending in Guest and Headless.
INSTANTIATE_TEST_SUITE_P(Modes, InteropTest, ::testing::Values(Mode::kGuest, Mode::kHeadless), modeName);

} // namespace

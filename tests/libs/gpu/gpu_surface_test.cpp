// The GPU layer's presentation to an X11 window (on Xvfb when no display is set): what a surface offers, a
// swapchain's acquire, draw and present cycle, the size a window allows, and misuse that must neither crash nor
// reach Vulkan. Skipped with the reason when no window opens.
#include "gpu_fixture.h"

#include "qvtest/test_display.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

using GpuTest::GpuFixture;

// Width and height differ, so a test that reads back a texture's extent would notice the two being
// swapped. The window is opened at this size, and the acquired textures are expected to have it.
constexpr std::uint32_t kWidth = 48;
constexpr std::uint32_t kHeight = 32;
constexpr std::uint32_t kUsage =
    QvGpuTextureUsage_RenderAttachment | QvGpuTextureUsage_CopySrc | QvGpuTextureUsage_CopyDst;

// Adds a window and a surface on it to the instance, adapter, device and queue of GpuFixture. The
// surface starts out unconfigured, so a test that wants frames calls configure first.
class GpuSurface : public GpuFixture {
protected:
    void SetUp() override {
        GpuFixture::SetUp();
        // A skip or a fatal failure in the base SetUp merely returns from that function, so it has
        // to be asked for here. Without the check the surface would be made from an instance that
        // may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        window = std::make_unique<QvTest::TestWindow>(kWidth, kHeight);
        if (window->connection == nullptr)
            GTEST_SKIP() << "no window to present to: " << window->reason;
        surface = QvGpuInstanceCreateXcbSurface(instance, window->connection, window->window);
        if (surface == nullptr)
            GTEST_SKIP() << "the Vulkan loader or driver cannot present to an X11 window";
    }

    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp skipped or failed, so the surface may still be
        // null here.
        if (surface != nullptr) {
            QvGpuSurfaceUnconfigure(surface);
            QvGpuSurfaceRelease(surface);
        }
        // The order is the reverse of SetUp: the surface goes first, then the base's GPU objects,
        // and the window last, because the surface was created from the window's connection.
        GpuFixture::TearDown();
        window.reset();
    }

    // May be called again on a configured surface, which replaces the earlier configuration.
    // Errors are not checked here; tests that expect one read it with takeErrors.
    void configure(std::uint32_t width, std::uint32_t height,
                   QvGpuTextureFormat format = QvGpuTextureFormat_BGRA8Unorm) {
        const QvGpuSurfaceConfiguration configuration{device, format, kUsage, width, height, QvGpuPresentMode_Fifo};
        QvGpuSurfaceConfigure(surface, &configuration);
    }

    // Clears the texture to the colour and submits.
    void clear(QvGpuTexture texture, QvGpuColor colour) {
        // No handle is checked on the way down: one test passes a texture whose swapchain is gone
        // and expects a recorded error, not a crash.
        QvGpuTextureView view = QvGpuTextureCreateView(texture, nullptr);
        QvGpuCommandEncoder encoder = QvGpuDeviceCreateCommandEncoder(device, "Frame");
        // The load operation does the whole job: the pass holds no draw call, and Store keeps the
        // cleared pixels so that they are there to present.
        const QvGpuColorAttachment attachment{view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store, colour};
        const QvGpuRenderPassDescriptor pass{"Clear", 1, &attachment, nullptr};
        QvGpuRenderPass encoded = QvGpuCommandEncoderBeginRenderPass(encoder, &pass);
        QvGpuRenderPassEnd(encoded);
        QvGpuRenderPassRelease(encoded);
        QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(encoder, "FrameCmd");
        QvGpuQueueSubmit(queue, 1, &commands);
        QvGpuCommandBufferRelease(commands);
        QvGpuCommandEncoderRelease(encoder);
        QvGpuTextureViewRelease(view);
    }

    std::unique_ptr<QvTest::TestWindow> window;
    // Stays null until SetUp has got through, which is what TearDown goes by.
    QvGpuSurface surface = nullptr;
};

TEST_F(GpuSurface, TheSurfaceOffersBgraAndFifoAndAnAdapterThatPresentsToIt) {
    QvGpuSurfaceCapabilities caps{};
    ASSERT_EQ(QvGpuSurfaceGetCapabilities(surface, adapter, &caps), 1);
    // std::find returns the end of the range when the value is absent, so being unequal to the end
    // means the format is offered.
    EXPECT_NE(std::find(caps.formats, caps.formats + caps.formatCount, QvGpuTextureFormat_BGRA8Unorm),
              caps.formats + caps.formatCount);
    EXPECT_NE(std::find(caps.presentModes, caps.presentModes + caps.presentModeCount, QvGpuPresentMode_Fifo),
              caps.presentModes + caps.presentModeCount);

    QvGpuAdapter presenting = nullptr;
    // Handing over the surface narrows the request to an adapter that can present to it.
    const QvGpuAdapterOptions options{QvGpuPowerPreference_HighPerformance, QvGpuBackendType_Vulkan, 0, surface};
    QvGpuInstanceRequestAdapter(
        instance, &options,
        [](QvGpuRequestStatus status, QvGpuAdapter a, const char*, void* out) {
            // The lambda captures nothing, so that it converts to a plain function pointer; the
            // result travels through the user pointer. On any status but success the variable
            // stays null and the assertion below fails.
            if (status == QvGpuRequestStatus_Success)
                *static_cast<QvGpuAdapter*>(out) = a;
        },
        &presenting);
    // The callback has to have run by the time this returns, since the result is read on the next
    // line.
    QvGpuInstanceProcessEvents(instance);
    ASSERT_NE(presenting, nullptr);
    QvGpuAdapterRelease(presenting);
}

TEST_F(GpuSurface, FramesAreAcquiredDrawnAndPresentedAtTheWindowsSize) {
    configure(kWidth, kHeight);
    // Several rounds, so that acquiring is tried after a present as well as straight after
    // configuring.
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        QvGpuSurfaceTexture current{};
        QvGpuSurfaceGetCurrentTexture(surface, &current);
        ASSERT_EQ(current.status, QvGpuSurfaceTextureStatus_SuccessOptimal);
        ASSERT_NE(current.texture, nullptr);
        EXPECT_EQ(QvGpuTextureGetWidth(current.texture), kWidth);
        EXPECT_EQ(QvGpuTextureGetHeight(current.texture), kHeight);
        EXPECT_EQ(QvGpuTextureGetFormat(current.texture), QvGpuTextureFormat_BGRA8Unorm);
        // Asked again before the present, the same image comes back.
        QvGpuSurfaceTexture again{};
        QvGpuSurfaceGetCurrentTexture(surface, &again);
        EXPECT_EQ(again.texture, current.texture);
        // Both calls return the same texture, yet each hands out a reference of its own, so this
        // release leaves current.texture usable for the clear below.
        QvGpuTextureRelease(again.texture);
        clear(current.texture, {0.2, 0.4, 0.6, 1.0});
        QvGpuSurfacePresent(surface);
        QvGpuTextureRelease(current.texture);
    }
    // A size the window does not have is clamped to the one it has.
    configure(5 * kWidth, 5 * kHeight);
    QvGpuSurfaceTexture current{};
    QvGpuSurfaceGetCurrentTexture(surface, &current);
    ASSERT_NE(current.texture, nullptr);
    // The request was 240 by 160 in a window of 48 by 32, so a width of 48 shows the clamping.
    EXPECT_EQ(QvGpuTextureGetWidth(current.texture), kWidth);
    clear(current.texture, {1, 0, 0, 1});
    QvGpuSurfacePresent(surface);
    QvGpuTextureRelease(current.texture);
}

TEST_F(GpuSurface, ATextureHeldAcrossAReconfigurationIsDestroyedNotPresented) {
    configure(kWidth, kHeight);
    QvGpuSurfaceTexture held{};
    QvGpuSurfaceGetCurrentTexture(surface, &held);
    ASSERT_NE(held.texture, nullptr);
    // The size is unchanged, but configuring again still replaces the swapchain and ends the life
    // of the held image.
    configure(kWidth, kHeight);
    QvGpuSurfacePresent(surface); // nothing is acquired from the new swapchain
    // The reference keeps the handle valid to pass, while the image behind it is gone; the outcome
    // must be a recorded error.
    clear(held.texture, {0, 0, 0, 1});
    EXPECT_FALSE(takeErrors().empty()) << "drawing into a texture of the old swapchain is refused";
    QvGpuTextureRelease(held.texture);
}

TEST_F(GpuSurface, MisuseIsRefusedWithoutReachingVulkan) {
    EXPECT_EQ(QvGpuInstanceCreateXcbSurface(nullptr, window->connection, window->window), nullptr);
    EXPECT_EQ(QvGpuInstanceCreateXcbSurface(instance, nullptr, window->window), nullptr);
    EXPECT_EQ(QvGpuInstanceCreateXcbSurface(instance, window->connection, 0), nullptr);

    QvGpuSurfaceTexture none{};
    QvGpuSurfaceGetCurrentTexture(surface, &none);
    EXPECT_EQ(none.texture, nullptr) << "an unconfigured surface has no texture";
    EXPECT_EQ(none.status, QvGpuSurfaceTextureStatus_Error);
    // These three calls have nothing to work on. They are expected to do nothing and to record no
    // error, unlike the bad configurations further down.
    QvGpuSurfacePresent(surface);
    QvGpuSurfaceConfigure(surface, nullptr);
    QvGpuSurfaceConfigure(nullptr, nullptr);
    EXPECT_TRUE(takeErrors().empty());

    // Each row spoils one property and leaves the others valid, so the one error counted below
    // belongs to that property.
    const struct {
        const char* what;
        std::uint32_t width, height;
        QvGpuTextureFormat format;
    } cases[] = {{"a zero width", 0, kHeight, QvGpuTextureFormat_BGRA8Unorm},
                 {"a zero height", kWidth, 0, QvGpuTextureFormat_BGRA8Unorm},
                 {"a format a window cannot show", kWidth, kHeight, QvGpuTextureFormat_R32Float},
                 {"an unknown format", kWidth, kHeight, static_cast<QvGpuTextureFormat>(999)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        configure(c.width, c.height, c.format);
        // The count can be 1 in each round only because takeErrors also empties the list;
        // otherwise the second case would see 2.
        EXPECT_EQ(takeErrors().size(), 1u);
        QvGpuSurfaceGetCurrentTexture(surface, &none);
        EXPECT_EQ(none.texture, nullptr) << "the surface is left unconfigured";
    }
}

} // namespace

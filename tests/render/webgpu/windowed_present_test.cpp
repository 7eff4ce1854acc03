// The renderer in a host's window (an X11 window through xcb, on Xvfb when no display is set): the surface's format
// and present mode, each frame's surface texture and present, the mirror of presented frames, the settling of a
// resize and the refusal of a window larger than the device allows. Skipped with the reason when no display opens.
#include "foundation/frame_requests.h"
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
#include "render/webgpu/gui_renderer.h"
#include "render/webgpu/swap_composite_pass.h"
#include "render/webgpu/window_surface.h"
#include "scene/creation.h"
#include "scene/host/option_cache.h"
#include "ui/imgui_ext.h"
#include "ui/renderer2d.h"

#include "gpu_backend_fixture.h"
#include "qvtest/core.h"
#include "qvtest/log_capture.h"
#include "qvtest/test_display.h"

#include <imgui/imgui.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the renderer against a real X11 window and checks the surface state, the presented pixels
// and the frame requests. SetUp creates the window, a GPU instance and a surface, and hands the
// last two to the backend together with a size and a vsync flag. A frame marks itself open,
// renders the viewport, which acquires the surface texture, and ends in presentFrame, which lets
// it go. The window's size lives in the shared render state, so tests change it there as well as
// on the window. The GUI suite at the end runs the same path through the 2D layer.
QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using WebGPU::passes;
using WebGPU::state;

// The two sides differ, so a swap of width and height would show in the size checks.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Looks for an exact match among the summary's reasons and is false for an empty summary.
// FrameRequests::take() empties the record, so a test that checks two reasons must keep the
// summary it took.
bool requested(const QvFrameRequestSummary& summary, const std::string& reason) {
    return std::any_of(summary.reasons.begin(), summary.reasons.end(),
                       [&](const auto& entry) { return entry.first == reason; });
}

// Owns the window, the instance and the surface. They are created in that order and released in
// reverse, after the base class has torn the backend down.
class WindowedPresentTest : public QvTest::GpuBackendTest {
protected:
    void SetUp() override {
        QvTest::GpuBackendTest::SetUp();
        if (IsSkipped())
            return;
        window = std::make_unique<QvTest::TestWindow>(kWidth, kHeight);
        // Both skips, here and for the surface below, happen before the camera exists. TearDown
        // tells from the null camera that there is no scene to clean up.
        if (window->connection == nullptr)
            GTEST_SKIP() << "no window to present to: " << window->reason;
        // The callback gets the fixture as its user pointer, so the fixture has to outlive the
        // instance. TearDown releases the instance before the object goes away.
        const QvGpuInstanceDescriptor descriptor{1,
                                                 [](const char* message, void* self) {
                                                     static_cast<WindowedPresentTest*>(self)->messages.emplace_back(
                                                         message);
                                                 },
                                                 this};
        instance = QvGpuCreateInstance(&descriptor);
        ASSERT_NE(instance, nullptr);
        surface = QvGpuInstanceCreateXcbSurface(instance, window->connection, window->window);
        if (surface == nullptr)
            GTEST_SKIP() << "the Vulkan loader or driver cannot present to an X11 window";
        // The frames take the window's size from the render state, so it is filled in before the
        // backend starts.
        setWindowSize(kWidth, kHeight);
        // The last field is the vsync flag: 1 here, and 0 in the test that prefers Mailbox.
        QvGpuHostHandle handle{instance, surface, kWidth, kHeight, 1};
        ASSERT_EQ(Backend::init(&handle), kSuccess);
        // Without the sky, an empty viewport shows its clear colour, which the tests compare with
        // 0.1.
        QvGlobals->ctx().get<QvOptionCache>().drawBackground = false;
        camera = makeCamera(Math::Matrix4d::translation({0, 0, 10}));
        const QvEntity parent = Scene::create(kWindow, "presentWindow", QvNull);
        viewport = makeLitViewport(parent, "presentViewport", camera, kWidth, kHeight);
        // Drops the requests raised while the scene was built, so that a test sees only those of
        // its own frames.
        FrameRequests::take();
    }

    void TearDown() override {
        if (camera != QvNull) {
            QvGlobals->ctx().get<QvOptionCache>().drawBackground = QvOptionCache{}.drawBackground;
            // Removes the markers a test added, since the lists live in the registry and not in
            // the fixture.
            QvGlobals->get<QvRenderItemLists>(viewport) = {};
            QvGlobals->destroy(camera);
            setWindowSize(0, 0);
        }
        QvTest::GpuBackendTest::TearDown();
        // The surface is released before the instance that created it, and the window goes last
        // because the surface was made from its connection.
        if (surface != nullptr)
            QvGpuSurfaceRelease(surface);
        if (instance != nullptr)
            QvGpuInstanceRelease(instance);
        window.reset();
    }

    static void setWindowSize(int width, int height) {
        auto& render = QvGlobals->ctx().get<QvRenderStateComponent>();
        render.windowWidth = width;
        render.windowHeight = height;
    }

    // The host's window and its render state take the new size.
    void resizeWindow(int width, int height) {
        window->resize(std::uint32_t(width), std::uint32_t(height));
        setWindowSize(width, height);
    }

    // One frame as the GUI drives it: the frame opens, the viewport renders (acquiring the surface texture), the
    // frame is presented.
    void frame(bool composite = false) {
        state().frameOpen = true;
        ASSERT_EQ(renderViewport(viewport), kSuccess);
        if (composite && WebGPU::isSwapPassOpen()) {
            // The viewport is state of the pass, so it is set to the full surface before the scene
            // image is drawn across it.
            QvGpuRenderPassSetViewport(state().swapPass, 0, 0, float(state().width), float(state().height), 0, 1);
            passes().swapComposite->draw(state().swapPass);
        }
        WebGPU::presentFrame();
    }

    // Adds a red box at the origin, scaled by 3 so that it covers the middle pixel. It shows from
    // the next frame on and stays in the list until TearDown.
    void addRedMarker() {
        RenderItem made;
        made.meshIndex = Backend::getPrimitiveMeshIndex(RenderItem::kBoxShaded);
        made.primitiveType = RenderItem::kBoxShaded;
        made.isLine = 0;
        made.transform = Math::Matrix4d::translation({0, 0, 0}) * Math::Matrix4d::scaling({3, 3, 3});
        made.color = {1, 0, 0, 1};
        QvGlobals->get<QvRenderItemLists>(viewport)[QvRenderTechnique::kShaded][QvRenderLayer::kInside].push_back(made);
    }

    // Returns the image's bytes in the surface's channel order, so index 0 is blue when the format
    // is BGRA. A failed copy is recorded but does not stop the test, which is why callers check
    // the size before they index.
    std::vector<std::uint8_t> readBack(const WebGPU::Texture2D& image) {
        int width = 0;
        int height = 0;
        bool bgra = false;
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(
            passes().capture->readbackTexture(image.texture, image.width, image.height, width, height, bgra, pixels));
        EXPECT_EQ(bgra, state().surfaceFormat == QvGpuTextureFormat_BGRA8Unorm);
        return pixels;
    }

    std::unique_ptr<QvTest::TestWindow> window;
    QvGpuInstance instance = nullptr;
    QvGpuSurface surface = nullptr;
    QvEntity camera{QvNull};
    QvEntity viewport{QvNull};
};

TEST_F(WindowedPresentTest, AWindowedStartConfiguresTheSurfaceAndAFramePresentsItsSurfaceTexture) {
    // A reference, so the checks after presentFrame read the state as it is then and not as it was
    // at the start.
    const WebGPU::State& g = state();
    EXPECT_TRUE(g.surfaceConfigured);
    EXPECT_EQ(g.surfaceFormat, QvGpuTextureFormat_BGRA8Unorm);
    EXPECT_EQ(g.sampleCount, 4u);
    EXPECT_EQ(g.presentMode, QvGpuPresentMode_Fifo) << "vsync waits for the vertical blank";

    // The steps of frame() are written out here so that the surface texture and the open pass can
    // be checked between rendering and presenting.
    state().frameOpen = true;
    ASSERT_EQ(renderViewport(viewport), kSuccess);
    EXPECT_NE(g.swapTexture, nullptr) << "the first viewport acquires the frame's surface texture";
    EXPECT_TRUE(WebGPU::isSwapPassOpen());
    WebGPU::presentFrame();
    EXPECT_EQ(g.swapTexture, nullptr);
    EXPECT_EQ(g.swapView, nullptr);
    EXPECT_FALSE(g.frameOpen);

    // In a window the scene is cleared opaque, (0.1, 0.1, 0.1, 1) through the Linear map.
    const QvImageCapture scene = WebGPU::captureSceneTexture();
    // The bytes are indexed below, so an invalid capture has to end the test first.
    ASSERT_TRUE(scene.isValid());
    EXPECT_EQ(scene.bytes[3], 255);
    // 0.1 * 255 is 25.5, so both 25 and 26 are accepted. The first byte may be red or blue, which
    // makes no difference for a grey.
    EXPECT_NEAR(scene.bytes[0], 0.1 * 255.0, 1.5);
}

TEST_F(WindowedPresentTest, ArmingTheMirrorThenTwoPresentsLeavesOneFrameArmedAndTheSecondFrameCopied) {
    WebGPU::armSwapCapture();
    frame(); // the swap pass's own clear, (0.1, 0.1, 0.1, 1)
    addRedMarker();
    frame(true); // the scene, red in the middle, composited into the window
    // The mirror stays armed after two presents, so the copy read below is checked to be the newer
    // frame and not the first one.
    EXPECT_EQ(state().swapCaptureFrames, 1);
    ASSERT_NE(state().captureTexture.texture, nullptr);
    EXPECT_EQ(state().captureTexture.width, std::uint32_t(kWidth));
    const std::vector<std::uint8_t> pixels = readBack(state().captureTexture);
    ASSERT_EQ(pixels.size(), std::size_t(kWidth * kHeight * 4));
    // The rows are tightly packed, so the middle pixel starts at (24 * 64 + 32) * 4 = 6272.
    const std::uint8_t* middle = &pixels[(std::size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
    // The first frame held only the grey clear of about 25, so a value above 200 can only come
    // from the second.
    EXPECT_GT(middle[2], 200) << "red (BGRA) of the second frame";
    EXPECT_LT(middle[0], 40);
    EXPECT_LT(middle[1], 40);
}

TEST_F(WindowedPresentTest, AResizeKeepsTheImmediateModeUntilItSettlesThenTheVsyncModeComesBack) {
    WebGPU::State& g = state();
    frame();
    QvGpuSurfaceCapabilities caps{};
    ASSERT_EQ(QvGpuSurfaceGetCapabilities(g.surface, g.adapter, &caps), 1);
    const auto offered = [&](QvGpuPresentMode mode) {
        return std::find(caps.presentModes, caps.presentModes + caps.presentModeCount, mode) !=
               caps.presentModes + caps.presentModeCount;
    };
    // The expected mode is worked out from what this driver offers, in the order Immediate,
    // Mailbox, Fifo, so the test holds on machines that lack the first two.
    const QvGpuPresentMode whileResizing = offered(QvGpuPresentMode_Immediate) ? QvGpuPresentMode_Immediate
                                           : offered(QvGpuPresentMode_Mailbox) ? QvGpuPresentMode_Mailbox
                                                                               : QvGpuPresentMode_Fifo;
    FrameRequests::take();
    // Each size differs from the one before it, so every round is a new change and restarts the
    // settling time.
    for (const auto& [width, height] : {std::pair(80, 60), std::pair(96, 72), std::pair(72, 54)}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        resizeWindow(width, height);
        QvGlobals->get<QvViewportComponent>(viewport).size = {width, height};
        frame();
        EXPECT_TRUE(g.resizing);
        EXPECT_EQ(g.presentMode, whileResizing);
        EXPECT_EQ(g.width, std::uint32_t(width));
        const QvFrameRequestSummary summary = FrameRequests::take();
        EXPECT_TRUE(requested(summary, "resize settling"));
        // The delay is in seconds: the next frame must be asked for no later than the 250 ms
        // settling time.
        EXPECT_LE(summary.delay, 0.25);
    }
    // The same size again within the settling time: still resizing, a frame asked for when it ends.
    frame();
    EXPECT_TRUE(g.resizing);
    EXPECT_TRUE(requested(FrameRequests::take(), "resize settling"));

    // Once 250 ms have passed since the last change the surface is configured with the vsync mode again.
    g.resizeStart -= 300'000'000;
    frame();
    EXPECT_FALSE(g.resizing);
    EXPECT_EQ(g.presentMode, QvGpuPresentMode_Fifo);
    // Once settled, the request has to stop as well, or the renderer would keep drawing an
    // unchanged window.
    EXPECT_FALSE(requested(FrameRequests::take(), "resize settling"));
    frame();
    EXPECT_FALSE(g.resizing);
    EXPECT_FALSE(requested(FrameRequests::take(), "resize settling"));
}

TEST_F(WindowedPresentTest, AStartWithoutASizeLeavesTheSurfaceToTheFirstFrame) {
    // Ends the backend that SetUp started. The instance, the surface and the scene remain, so the
    // loop can start it again with other sizes.
    Backend::destroy();
    // One zero side is enough to leave the surface unconfigured, so width and height are tried
    // separately.
    for (const auto& [width, height] : {std::pair(0u, 48u), std::pair(64u, 0u)}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        QvGpuHostHandle handle{instance, surface, width, height, 1};
        ASSERT_EQ(Backend::init(&handle), kSuccess);
        EXPECT_FALSE(state().surfaceConfigured);
        EXPECT_EQ(state().surfaceFormat, QvGpuTextureFormat_BGRA8Unorm) << "the passes are built for the window";
        frame();
        EXPECT_TRUE(state().surfaceConfigured) << "the first frame configures it at the window's size";
        // The width comes from the render state, still 64 from SetUp, and not from the handle,
        // which is 0 in the first round.
        EXPECT_EQ(state().width, std::uint32_t(kWidth));
        EXPECT_FALSE(state().resizing) << "a first configuration is no resize";
        Backend::destroy();
    }
}

TEST_F(WindowedPresentTest, WithoutVsyncMailboxIsPreferredAndImmediateWhileResizing) {
    QvGpuSurfaceCapabilities caps{};
    // Asked before the backend is destroyed, because the adapter and the surface are read from its
    // state.
    ASSERT_EQ(QvGpuSurfaceGetCapabilities(state().surface, state().adapter, &caps), 1);
    const auto offered = [&](QvGpuPresentMode mode) {
        return std::find(caps.presentModes, caps.presentModes + caps.presentModeCount, mode) !=
               caps.presentModes + caps.presentModeCount;
    };
    Backend::destroy();
    QvGpuHostHandle handle{instance, surface, kWidth, kHeight, 0};
    ASSERT_EQ(Backend::init(&handle), kSuccess);
    EXPECT_FALSE(state().vsync);
    // With both modes offered, the steady state is Mailbox and the resize below switches to
    // Immediate. With neither, both checks come down to Fifo.
    EXPECT_EQ(state().presentMode, offered(QvGpuPresentMode_Mailbox)     ? QvGpuPresentMode_Mailbox
                                   : offered(QvGpuPresentMode_Immediate) ? QvGpuPresentMode_Immediate
                                                                         : QvGpuPresentMode_Fifo);
    frame();
    resizeWindow(80, 60);
    frame();
    EXPECT_EQ(state().presentMode, offered(QvGpuPresentMode_Immediate) ? QvGpuPresentMode_Immediate
                                   : offered(QvGpuPresentMode_Mailbox) ? QvGpuPresentMode_Mailbox
                                                                       : QvGpuPresentMode_Fifo);
}

TEST_F(WindowedPresentTest, AWindowThatIsGoneYieldsNoFrameARetryRequestAndAnotherConfiguration) {
    frame();
    // Only the X11 window disappears. The surface object is still held and still used by the
    // frames that follow.
    window->destroyWindow();
    QvTest::LogCapture log;
    // take() empties the requests in each round, so every failed frame has to ask for its own
    // retry.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        state().frameOpen = true;
        // The result is ignored on purpose, and frame() is not used, because it would assert
        // success. What counts is that no texture is held and no pass is open.
        renderViewport(viewport);
        EXPECT_EQ(state().swapTexture, nullptr);
        EXPECT_FALSE(WebGPU::isSwapPassOpen());
        WebGPU::presentFrame();
        EXPECT_TRUE(requested(FrameRequests::take(), "swap retry"));
    }
    QvGpuDevicePoll(state().device, 0); // delivers the device's error reports
    EXPECT_TRUE(log.logged("surface configure")) << "the lost surface was configured again, which it refused";
    // A lost window must not be mistaken for a lost device.
    EXPECT_FALSE(state().deviceLost);
}

TEST_F(WindowedPresentTest, AWindowLargerThanTheDeviceAllowsIsRefusedWithAMessage) {
    const std::uint32_t limit = WebGPU::maxImageSide();
    ASSERT_GT(limit, 0u);
    QvTest::LogCapture log;
    // Presents one good frame first, so that there is a last good size to keep when the next one
    // is refused.
    frame();
    // One pixel above the limit is the smallest width that has to be refused.
    setWindowSize(int(limit) + 1, kHeight);
    state().frameOpen = true;
    // Rendering the viewport still succeeds. Only the surface texture is withheld.
    ASSERT_EQ(renderViewport(viewport), kSuccess);
    EXPECT_EQ(state().swapTexture, nullptr) << "no frame for a window the surface cannot take";
    EXPECT_TRUE(log.logged("exceeds the device limit"));
    EXPECT_EQ(state().width, std::uint32_t(kWidth)) << "the surface keeps its last good size";
    // Presenting without a surface texture must still be possible, and the frame after it has to
    // work again at the old size.
    WebGPU::presentFrame();
    setWindowSize(kWidth, kHeight);
    frame();
    EXPECT_FALSE(state().frameOpen);
}

// The 2D layer's GUI frame in the window: drawn into the surface texture after the viewport and presented.
class WindowedGuiTest : public WindowedPresentTest {
protected:
    // The 2D layer starts once for the suite, while the GPU backend starts anew for each test. The
    // ImGui contexts therefore outlive the backend they were drawn with.
    static void SetUpTestSuite() { ASSERT_EQ(Renderer2D::init(nullptr), kSuccess); }
    static void TearDownTestSuite() { Renderer2D::destroy(); }

    void TearDown() override {
        // imguiShutdown works on the current ImGui context, so both contexts are made current in
        // turn. This has to happen before the base TearDown, while the backend is still up.
        for (ImGuiContext* context : {Renderer2D::uiContext(), Renderer2D::overlayContext()}) {
            ImGui::SetCurrentContext(context);
            WebGPU::imguiShutdown();
        }
        // Leaves the UI context current, so the overlay context from the loop does not carry over.
        Renderer2D::useContext(Renderer2D::kUI);
        WindowedPresentTest::TearDown();
    }
};

TEST_F(WindowedGuiTest, AButtonAndABlurredListReachThePresentedFrame) {
    Renderer2D::useContext(Renderer2D::kUI);
    WebGPU::armSwapCapture();
    ASSERT_EQ(Renderer2D::beginDrawable(), kSuccess);
    EXPECT_TRUE(state().frameOpen);
    ImGui::SetNextWindowPos({0.0f, 0.0f});
    // The window starts at the origin and fills the surface, so cursor positions and list
    // coordinates are also pixel positions in the captured frame.
    ImGui::SetNextWindowSize({float(kWidth), float(kHeight)});
    ImGui::Begin("Frame", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    ImGui::SetCursorPos({4.0f, 4.0f});
    // The three button states get the same green, so a pointer that happens to hover over the
    // window cannot change the result.
    for (ImGuiCol slot : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
        ImGui::PushStyleColor(slot, IM_COL32(0, 255, 0, 255));
    // The button covers 4 to 20 on both axes, so (12, 12) is its middle.
    ImGui::Button("##ok", {16.0f, 16.0f});
    ImGui::PopStyleColor(3);
    ImDrawList* list = ImGuiExt::CreateDrawList();
    list->AddRectFilled({40.0f, 16.0f}, {56.0f, 32.0f}, IM_COL32_WHITE);
    // The rectangle spans x 40 to 56 and y 16 to 32. Its middle, (48, 24), must stay bright after
    // the blur.
    ImGuiExt::SubmitDrawList(list, {QvGaussianBlurParams{4.0f, 10}});
    ImGui::End();
    // The viewport is rendered after the GUI has been described but before renderFrame, so the
    // surface texture is already there when the 2D layer draws and presents.
    ASSERT_EQ(renderViewport(viewport), kSuccess);
    ASSERT_EQ(Renderer2D::renderFrame(), kSuccess);
    EXPECT_EQ(state().swapTexture, nullptr) << "presented";
    EXPECT_FALSE(state().frameOpen);
    const std::vector<std::uint8_t> pixels = readBack(state().captureTexture);
    ASSERT_EQ(pixels.size(), std::size_t(kWidth * kHeight * 4));
    const auto at = [&](int x, int y) { return &pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4]; };
    EXPECT_GT(at(12, 12)[1], 247) << "the button's green";
    EXPECT_LT(at(12, 12)[0], 8);
    EXPECT_GT(at(48, 24)[0], 200) << "the list's middle";
    // The point (30, 40) is 10 pixels right of the button and 8 below the rectangle, and its clear
    // value is the reference for the blur check.
    const int clear = at(30, 40)[0];
    EXPECT_NEAR(clear, 0.1 * 255.0, 1.5) << "the swap pass's clear where nothing is drawn";
    // x = 38 is two pixels left of the rectangle's edge at 40. Without the blur this pixel would
    // equal the clear colour.
    EXPECT_GT(at(38, 24)[0], clear + 10) << "blurred beyond the list's edge";
}

} // namespace

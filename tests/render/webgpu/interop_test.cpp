// The images and the semaphore shared with a host, on a renderer started as a guest (on the host's instance, no
// surface) and headless: what a frame makes, what a size change replaces, what the host's descriptors are, the
// depth request, the imports that cannot import, the overlay hand-over and the semaphore hand-shake.
#include "foundation/registry/globals.h"
#include "records/camera.h"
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

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using WebGPU::state;

enum class Mode { kGuest, kHeadless };

std::string modeName(const ::testing::TestParamInfo<Mode>& info) {
    return info.param == Mode::kGuest ? "Guest" : "Headless";
}

// The file behind a descriptor: two descriptors of one allocation name the same file, a new allocation another.
std::pair<dev_t, ino_t> fileOf(int fd) {
    struct stat s {};
    if (fd < 0 || fstat(fd, &s) != 0)
        return {0, 0};
    return {s.st_dev, s.st_ino};
}

struct Shared {
    bool available;
    std::uint64_t allocation;
    int width;
    int height;
    std::pair<dev_t, ino_t> file;
};

Shared shared(bool available, std::uint64_t allocation, void (*size)(int*, int*), int (*dup)()) {
    Shared s{available, allocation, -1, -1, {0, 0}};
    size(&s.width, &s.height);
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

class InteropTest : public QvTest::GpuBackendTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        QvTest::GpuBackendTest::SetUp();
        if (IsSkipped())
            return;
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
        viewport = Scene::create(kViewport, "interopViewport", window);
        QvGlobals->emplace_or_replace<QvRenderItemLists>(viewport);
        auto& view = QvGlobals->get<QvViewportComponent>(viewport);
        view.camera = camera;
        view.drawShaded = true;
        view.tonemap = 3;
        QvGlobals->emplace_or_replace<QvViewportRenderComponent>(viewport);
        resize(80, 60);
    }

    void TearDown() override {
        if (camera != QvNull) {
            QvGlobals->ctx().get<QvOptionCache>().drawBackground = QvOptionCache{}.drawBackground;
            QvGlobals->get<QvRenderItemLists>(viewport) = {};
            QvGlobals->destroy(camera);
        }
        QvTest::GpuBackendTest::TearDown();
        if (hostInstance != nullptr)
            QvGpuInstanceRelease(hostInstance);
    }

    void resize(int width, int height) {
        QvGlobals->get<QvViewportComponent>(viewport).size = {width, height};
        QvViewportFn{viewport}.computeProjectionMatrix();
    }

    // One frame as the host drives it: the viewport, then the frame's end.
    void frame() {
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
    const Shared c = colour();
    const Shared o = overlay();
    EXPECT_EQ(WebGPU::interopColourFormat(), 0);
    for (const Shared& s : {c, o}) {
        EXPECT_TRUE(s.available);
        EXPECT_EQ(s.width, 80);
        EXPECT_EQ(s.height, 60);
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
    EXPECT_EQ(state().sceneImage.texture, state().interopColour.texture);
    // The HDR clear without a window, (0.1, 0.1, 0.1, 0) through the Linear map.
    const QvImageCapture image = WebGPU::captureSceneTexture();
    ASSERT_TRUE(image.isValid());
    ASSERT_EQ(image.width, 80);
    EXPECT_NEAR(image.bytes[0], 0.1 * 255.0, 1.5);
    EXPECT_EQ(image.bytes[3], 0);
}

TEST_P(InteropTest, AHostClosingItsDescriptorsNeverTouchesTheBackendsOwn) {
    frame();
    const Shared before = colour();
    for (int i = 0; i < 4; ++i) {
        const int fd = WebGPU::interopColourDupFd();
        ASSERT_GE(fd, 0);
        ASSERT_EQ(close(fd), 0);
    }
    frame();
    EXPECT_EQ(colour().file, before.file);
    EXPECT_TRUE(WebGPU::captureSceneTexture().isValid());
}

TEST_P(InteropTest, TheDepthRequestNeedsTwoPositiveSidesAndMakesOneImagePerSize) {
    const struct {
        int width, height;
        bool made;
    } cases[] = {{0, 10, false}, {10, 0, false}, {-3, 5, false}, {32, 24, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        WebGPU::ensureInteropDepthGuest(c.width, c.height);
        EXPECT_EQ(WebGPU::interopDepthAvailable(), c.made);
    }
    const Shared first = depth();
    WebGPU::ensureInteropDepthGuest(32, 24);
    EXPECT_EQ(depth().file, first.file) << "the same size again keeps the image";
    EXPECT_EQ(std::pair(first.width, first.height), std::pair(32, 24));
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
    EXPECT_FALSE(g.overlayTaken);

    const int fd = WebGPU::interopOverlayDupFd();
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(g.overlayTaken);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(renderViewport(viewport), kSuccess);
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
    if (QvGpuDeviceHasExternalSemaphoreFd(state().device) != 0)
        GTEST_SKIP() << "the device exports semaphores; the signalling rows cover it";
    frame();
    EXPECT_FALSE(WebGPU::interopSyncAvailable());
    EXPECT_EQ(WebGPU::interopSyncSemaphoreDupFd(), -1);
    frame();
    EXPECT_FALSE(WebGPU::interopSyncPending());
    EXPECT_EQ(QvGpuDevicePoll(state().device, 0), 1) << "the frame's work was finished before the present returned";
}

TEST_P(InteropTest, TwoFramesWithoutAcknowledgementSignalOnceThenWaitOnTheCpu) {
    if (QvGpuDeviceHasExternalSemaphoreFd(state().device) == 0)
        GTEST_SKIP() << "the device cannot export semaphores (VK_KHR_external_semaphore_fd is missing), so frames "
                        "wait on the CPU instead of signalling";
    frame();
    ASSERT_TRUE(WebGPU::interopSyncAvailable());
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
    for (const Shared& s : {colour(), depth()}) {
        EXPECT_FALSE(s.available);
        EXPECT_EQ(s.allocation, 0u);
        EXPECT_EQ(std::pair(s.width, s.height), std::pair(0, 0));
        EXPECT_EQ(s.file.second, ino_t(0));
    }
    EXPECT_FALSE(WebGPU::interopSyncPending());
}

INSTANTIATE_TEST_SUITE_P(Modes, InteropTest, ::testing::Values(Mode::kGuest, Mode::kHeadless), modeName);

} // namespace

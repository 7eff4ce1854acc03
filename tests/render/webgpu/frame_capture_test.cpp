// Whole frames of headless viewports through the 3D layer's entry (prepare, record, tone-map, copy per viewport),
// their scene surfaces, and the read-backs of images into CPU memory: the row pitch the GPU copies at, the staging
// buffer's reuse, the last-frame mirror and a device that goes away under a capture.
#include "foundation/base64.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "io/serialise.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/frame_preparation.h"
#include "render/image_capture.h"
#include "render/renderer3d.h"
#include "render/renderer5d.h"
#include "render/renderer_fn.h"
#include "render/viewport_fn.h"
#include "render/webgpu/capture.h"
#include "render/webgpu/frame.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/host/option_cache.h"
#include "scene/removal.h"

#include <stb_image.h>

#include "gpu_backend_fixture.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using WebGPU::passes;
using WebGPU::state;

// At four bytes a pixel a row is exactly 256 bytes, so it needs no padding in a read-back. Width
// and height differ so that swapping them would fail the size checks.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// The HDR clear of a scene without a window, (0.1, 0.1, 0.1, 0), through the Linear map.
constexpr double kClear = 0.1 * 255.0;

// Tests push render items straight into a viewport's lists and then render it. The camera handle
// doubles as the sign that SetUp got through: it stays null after a skip or a failed backend
// start, and TearDown then leaves the scene alone.
class FrameCaptureTest : public QvTest::GpuBackendTest {
protected:
    void SetUp() override {
        QvTest::GpuBackendTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(Backend::init(nullptr), kSuccess);
        // With the background off, an empty pixel shows the clear colour, which the tests compare
        // against.
        options().drawBackground = false;
        // The camera stands on the z axis, so a marker at the origin lands in the middle of the
        // image.
        camera = makeCamera(Math::Matrix4d::translation({0, 0, 10}));
        first = makeViewport();
    }

    void TearDown() override {
        if (camera != QvNull) {
            // The option cache is not made by this fixture and outlives the test, so the option
            // returns to the value of a freshly constructed cache.
            options().drawBackground = QvOptionCache{}.drawBackground;
            for (QvEntity v : viewports)
                QvGlobals->get<QvRenderItemLists>(v) = {};
            QvGlobals->destroy(camera);
        }
        QvTest::GpuBackendTest::TearDown();
    }

    // The window is created on the first call and shared by the later viewports of the same test.
    // The shared camera must exist before this is called.
    QvEntity makeViewport(int width = kWidth, int height = kHeight) {
        if (window == QvNull)
            window = Scene::create(kWindow, "frameWindow", QvNull);
        const QvEntity v = makeLitViewport(window, "frameViewport", camera, width, height);
        viewports.push_back(v);
        return v;
    }

    static QvOptionCache& options() { return QvGlobals->ctx().get<QvOptionCache>(); }

    // A red box facing the light and the camera, bright enough to saturate red under the Linear map.
    void addRedMarker(QvEntity v, const Math::Vector3d& centre) {
        // The mesh index is asked from the backend, so the backend must be initialised before a
        // marker is made.
        RenderItem made;
        made.meshIndex = Backend::getPrimitiveMeshIndex(RenderItem::kBoxShaded);
        made.primitiveType = RenderItem::kBoxShaded;
        made.isLine = 0;
        made.transform = Math::Matrix4d::translation(centre);
        made.color = {1, 0, 0, 1};
        QvGlobals->get<QvRenderItemLists>(v)[QvRenderTechnique::kShaded][QvRenderLayer::kInside].push_back(made);
    }

    // Projects a world point to a pixel: the division by w gives -1..1, which is scaled to the
    // image, with y flipped because row 0 is the top. The centre (0, 0) becomes (32, 24). It uses
    // the default size, so it does not suit a viewport of another size.
    std::array<int, 2> mapTo(QvEntity v, const Math::Vector3d& p) {
        const auto& render = QvGlobals->get<QvViewportRenderComponent>(v);
        const Math::Vector4d clip =
            render.projection * QvGlobals->get<QvCameraComponent>(camera).viewMatrix * Math::Vector4d{p, 1.0};
        return {int((clip[0] / clip[3] + 1.0) * 0.5 * kWidth), int((1.0 - clip[1] / clip[3]) * 0.5 * kHeight)};
    }

    // Rows are taken as tightly packed, four bytes a pixel: (32, 24) in a 64-wide image starts at
    // byte (24 * 64 + 32) * 4 = 6272. The start is bounds-checked by at(), and the pointer is
    // valid only as long as the capture lives.
    static const std::uint8_t* pixel(const QvImageCapture& capture, int x, int y) {
        return &capture.bytes.at((std::size_t(y) * std::size_t(capture.width) + std::size_t(x)) * 4);
    }

    QvEntity camera{QvNull};
    QvEntity window{QvNull};
    QvEntity first{QvNull};
    std::vector<QvEntity> viewports;
};

TEST_F(FrameCaptureTest, AnEmptyViewportCapturesAsTheClearAndARedMarkerAsItsColour) {
    ASSERT_EQ(renderViewport(first), kSuccess);
    const QvSceneSurface surface = getSceneSurface(QvSceneSurfaceType::kFinalImage);
    EXPECT_TRUE(surface.valid());
    EXPECT_EQ(surface.width, kWidth);
    EXPECT_EQ(surface.height, kHeight);
    EXPECT_EQ(surface.viewport, first);
    EXPECT_FALSE(surface.isCopy);

    const QvImageCapture empty = WebGPU::captureSceneTexture();
    ASSERT_TRUE(empty.isValid());
    EXPECT_EQ(empty.width, kWidth);
    EXPECT_EQ(empty.height, kHeight);
    EXPECT_EQ(empty.channels, 4);
    EXPECT_FALSE(empty.isBGRA);
    int off = 0;
    for (std::size_t i = 0; i < empty.bytes.size(); i += 4) {
        // kClear is 25.5, so a tolerance of 1 accepts both 25 and 26, whichever way the GPU
        // rounds. Alpha is cleared to 0.
        const bool near = std::abs(empty.bytes[i] - kClear) <= 1.0 && std::abs(empty.bytes[i + 1] - kClear) <= 1.0 &&
                          std::abs(empty.bytes[i + 2] - kClear) <= 1.0 && empty.bytes[i + 3] <= 1;
        off += near ? 0 : 1;
    }
    EXPECT_EQ(off, 0) << "pixels away from the clear";

    // Off centre in both directions, so a mirrored or upside-down image would miss the marker.
    const Math::Vector3d centre{1.5, 1.0, 0.0};
    addRedMarker(first, centre);
    ASSERT_EQ(renderViewport(first), kSuccess);
    // The marked image is read through the surface, the empty one through the scene texture, so
    // both ways of capturing are covered.
    const QvImageCapture marked = ImageCapture::captureFromSurface(getSceneSurface(QvSceneSurfaceType::kFinalImage));
    ASSERT_TRUE(marked.isValid());
    const auto [x, y] = mapTo(first, centre);
    const std::uint8_t* red = pixel(marked, x, y);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 40);
    EXPECT_LT(red[2], 40);

    // Display type Off draws nothing: the background shows there again.
    QvGlobals->get<QvRenderItemLists>(first)[QvRenderTechnique::kShaded][QvRenderLayer::kInside].clear();
    ASSERT_EQ(renderViewport(first), kSuccess);
    const QvImageCapture off2 = WebGPU::captureSceneTexture();
    ASSERT_TRUE(off2.isValid());
    // This is the pixel the marker covered, so an image left over from the previous render would
    // fail.
    const std::uint8_t* background = pixel(off2, x, y);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(background[channel], kClear, 1.0);
}

TEST_F(FrameCaptureTest, EachViewportKeepsItsOwnCopyOfItsOwnSize) {
    const QvEntity second = makeViewport(32, 16);
    addRedMarker(first, {0, 0, 0});
    // The handle and size are filled in by hand, so the surface is not empty; what is lacking is a
    // rendered copy for the viewport it names.
    const QvSceneSurface never =
        copySceneSurface(QvSceneSurface{1, 8, 8, QvSceneSurfaceType::kFinalImage, second, false, {0, 0}, {1, 1}});
    EXPECT_FALSE(never.valid()) << "a viewport that never rendered has no copy";

    // Each copy is taken straight after its own render, because the next render overwrites the
    // shared scene image.
    ASSERT_EQ(renderViewport(first), kSuccess);
    const QvSceneSurface a = copySceneSurface(getSceneSurface(QvSceneSurfaceType::kFinalImage));
    ASSERT_EQ(renderViewport(second), kSuccess);
    const QvSceneSurface b = copySceneSurface(getSceneSurface(QvSceneSurfaceType::kFinalImage));
    ASSERT_TRUE(a.valid() && b.valid());
    EXPECT_TRUE(a.isCopy && b.isCopy);
    EXPECT_NE(a.handle, b.handle);
    EXPECT_EQ(copySceneSurface(a).handle, a.handle) << "a copy stays itself";
    EXPECT_EQ(b.width, 32);
    EXPECT_EQ(b.height, 16);

    // From here on first means this capture and hides the fixture's viewport of the same name.
    const QvImageCapture first = ImageCapture::captureFromSurface(a);
    const QvImageCapture other = ImageCapture::captureFromSurface(b);
    ASSERT_TRUE(first.isValid() && other.isValid());
    EXPECT_EQ(first.width, kWidth);
    EXPECT_EQ(other.width, 32);
    EXPECT_GT(pixel(first, kWidth / 2, kHeight / 2)[0], 200) << "the first viewport's marker, kept";
    EXPECT_NEAR(pixel(other, 16, 8)[0], kClear, 1.0) << "the second viewport drew nothing";
}

TEST_F(FrameCaptureTest, ReadBacksPackRowsFromA256BytePitchAndReuseTheStagingBuffer) {
    WebGPU::State& g = state();
    WebGPU::CapturePass& capture = *passes().capture;
    // The copy pitch is four bytes a pixel rounded up to a multiple of 256: width 100 needs 400
    // bytes and gets 512, so three rows take 1536. The order of the cases matters: 64 x 64 would
    // need only 16384 bytes but keeps the 65536 of the case before it, and 256 x 256 then makes
    // the buffer grow.
    const struct {
        std::uint32_t width, height;
        std::uint64_t staging;
    } cases[] = {{1, 1, 256}, {100, 3, 512 * 3}, {128, 128, 512 * 128}, {64, 64, 512 * 128}, {256, 256, 1024 * 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const QvGpuTextureDescriptor descriptor{"Probe", QvGpuTextureUsage_CopySrc | QvGpuTextureUsage_CopyDst,
                                                c.width, c.height,
                                                1,       1,
                                                1,       QvGpuTextureFormat_RGBA8Unorm};
        QvGpuTexture texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
        ASSERT_NE(texture, nullptr);
        std::vector<std::uint8_t> written(std::size_t(c.width) * c.height * 4);
        // i * 7 alone repeats every 256 bytes, which would make all rows of the 64-wide image
        // alike and hide a row mix-up. Adding i / 400 shifts the pattern along the image.
        for (std::size_t i = 0; i < written.size(); ++i)
            written[i] = std::uint8_t(i * 7 + i / 400);
        const QvGpuTexelCopyTexture destination{texture, 0, {0, 0, 0}, QvGpuAspect_All};
        // The source rows are tight, 400 bytes for width 100, so the read-back has to strip the
        // padding for its bytes to equal what was written.
        const QvGpuTexelCopyLayout layout{0, c.width * 4, c.height};
        const QvGpuExtent3D extent{c.width, c.height, 1};
        QvGpuQueueWriteTexture(g.queue, &destination, written.data(), written.size(), &layout, &extent);
        // The outputs start at values a successful read must change, including bgra, which starts
        // as true.
        int width = 0, height = 0;
        bool bgra = true;
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(capture.readbackTexture(texture, c.width, c.height, width, height, bgra, bytes));
        EXPECT_EQ(bytes, written);
        EXPECT_EQ(width, int(c.width));
        EXPECT_EQ(height, int(c.height));
        EXPECT_FALSE(bgra);
        EXPECT_EQ(capture.stagingSize(), c.staging);
        // The texture goes after each case, but the staging buffer belongs to the capture pass and
        // carries over to the next.
        QvGpuTextureDestroy(texture);
        QvGpuTextureRelease(texture);
    }
    int width = 0, height = 0;
    bool bgra = false;
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(capture.readbackTexture(nullptr, 4, 4, width, height, bgra, bytes));
    EXPECT_EQ(width, 0) << "no texture leaves the outputs alone";
}

TEST_F(FrameCaptureTest, TheLastFrameIsReadOnceAPresentFollowedTheArming) {
    ASSERT_EQ(renderViewport(first), kSuccess);
    // This call finds nothing, yet it arms the mirror: the frame counter stands at 3 afterwards.
    // Each present then takes one off, so two presents leave 1.
    EXPECT_FALSE(WebGPU::captureLastFrame().isValid()) << "nothing mirrored yet";
    EXPECT_EQ(state().swapCaptureFrames, 3);
    WebGPU::presentFrame();
    WebGPU::presentFrame();
    EXPECT_EQ(state().swapCaptureFrames, 1);
    const QvImageCapture last = ImageCapture::captureSwapMirror();
    ASSERT_TRUE(last.isValid());
    EXPECT_EQ(last.width, kWidth);
    EXPECT_EQ(last.height, kHeight);
    std::string base64;
    EXPECT_EQ(renderToBase64(base64, 0), kSuccess);
    EXPECT_FALSE(base64.empty());
}

TEST_F(FrameCaptureTest, ALostDeviceFailsCapturesAndRendersWithoutWaiting) {
    ASSERT_EQ(renderViewport(first), kSuccess);
    // Taken while the device still works, so the failures below come from the lost device and not
    // from an empty surface.
    const QvSceneSurface surface = getSceneSurface(QvSceneSurfaceType::kFinalImage);
    QvGpuDeviceDestroy(state().device);
    EXPECT_FALSE(WebGPU::captureSceneTexture().isValid());
    EXPECT_FALSE(ImageCapture::captureFromSurface(surface).isValid());
    EXPECT_FALSE(WebGPU::captureLastFrame().isValid());
    EXPECT_EQ(renderViewport(first), kFailure);
}

TEST_F(FrameCaptureTest, CapturingAViewportRendersItAtTheAskedSizeAndPutsItBack) {
    // The capture evaluates the viewport, which takes its camera from its connection.
    const QvEntity sceneCamera = Scene::create(kCamera, "frameCamera", QvNull);
    // Without this connection the evaluation inside the capture would have no camera to take.
    ASSERT_EQ(Scene::connect(sceneCamera, "startState", first, "cameraState"), kSuccess);
    QvViewportFn fn{first};
    // A position other than the origin shows whether the capture really restores it.
    fn.setPosition({5, 7});
    const QvEntity gone = makeViewport();
    Scene::remove(gone);
    const int tooLarge = int(WebGPU::maxImageSide()) + 1;
    // One request is good; the others have a zero or negative side, a side one above the limit, a
    // removed viewport, or a live entity that is a window and not a viewport.
    const struct {
        QvEntity viewport;
        int width, height;
        bool valid;
    } cases[] = {{first, 40, 30, true}, {first, 0, 30, false},        {first, 40, -1, false},
                 {gone, 40, 30, false}, {first, tooLarge, 30, false}, {window, 40, 30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const QvImageCapture capture =
            ImageCapture::captureViewport(c.viewport, QvSceneSurfaceType::kFinalImage, c.width, c.height);
        EXPECT_EQ(capture.isValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(capture.width, c.width);
            EXPECT_EQ(capture.height, c.height);
        }
        // Checked after every case, the refused ones too: a request that fails must also leave the
        // first viewport's size and position and the presentation mode as they were.
        EXPECT_EQ(fn.getSize(), (Math::Vector2i{kWidth, kHeight}));
        EXPECT_EQ(QvGlobals->get<QvViewportRenderComponent>(first).size, (Math::Vector2i{kWidth, kHeight}))
            << "the projection of the viewport's own size";
        EXPECT_EQ(fn.getPosition(), (Math::Vector2i{5, 7}));
        EXPECT_EQ(Backend::getPresentationMode(), QvPresentationMode::kPresentedFrame);
    }
}

TEST_F(FrameCaptureTest, ASavedSceneCarriesAThumbnailOfTheCachedViewport) {
    ASSERT_EQ(Renderer3D::init(nullptr), kSuccess) << "the 3D layer registers the thumbnail source";
    addRedMarker(first, {0, 0, 0});
    ASSERT_EQ(Scene::connect(first, "startState", window, "inputStart"), kSuccess);
    ASSERT_EQ(Renderer5D::beginWindow(window), kSuccess);
    Renderer5D::endWindow(window);
    ASSERT_EQ(renderViewport(first), kSuccess);
    // The surface is cached after the first viewport's render and before the second's, since the
    // second replaces the scene image. The thumbnail must therefore come from the cached copy,
    // which has the marker.
    QvRendererFn{first}.cacheSurface(true);
    const QvEntity second = makeViewport();
    ASSERT_EQ(renderViewport(second), kSuccess) << "a later viewport overwrites the scene image, not the copy";

    const std::string text = ImageCapture::documentThumbnail();
    ASSERT_FALSE(text.empty());
    const std::vector<unsigned char> png = base64::decode(text.data(), text.size());
    int width = 0, height = 0, channels = 0;
    // Asking for four channels fixes the decoded layout whatever the PNG stores, so the pixel
    // index below can multiply by 4.
    stbi_uc* decoded = stbi_load_from_memory(png.data(), int(png.size()), &width, &height, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_GT(decoded[(std::size_t(kHeight / 2) * kWidth + kWidth / 2) * 4], 200) << "the first viewport's marker";
    stbi_image_free(decoded);
    // The saved document must hold the very same base64 text, so making the thumbnail twice has to
    // give identical bytes.
    EXPECT_NE(Serialise::toJson(false, false, false).find(text), std::string::npos);
    EXPECT_EQ(Renderer3D::destroy(), kSuccess);
}

TEST_F(FrameCaptureTest, SurfaceAndSwapPassEdges) {
    ASSERT_EQ(renderViewport(first), kSuccess);
    // Neither of these types has a surface, but the texture coordinates still span the whole
    // image.
    for (const QvSceneSurfaceType type : {QvSceneSurfaceType(1), QvSceneSurfaceType(8)}) {
        const QvSceneSurface other = getSceneSurface(type);
        EXPECT_FALSE(other.valid());
        EXPECT_EQ(other.uv0, (Math::Vector2f{0.0f, 0.0f}));
        EXPECT_EQ(other.uv1, (Math::Vector2f{1.0f, 1.0f}));
    }
    EXPECT_FALSE(copySceneSurface(QvSceneSurface{}).valid());
    // An empty surface reads the scene texture under presentation mode kSceneTexture.
    Backend::setPresentationMode(QvPresentationMode::kSceneTexture);
    EXPECT_TRUE(ImageCapture::captureFromSurface(QvSceneSurface{}).isValid());
    // The mode is global to the backend, so it is put back before the swap-pass checks.
    Backend::setPresentationMode(QvPresentationMode::kPresentedFrame);

    // Closing twice warns once.
    WebGPU::openSwapPass(QvGpuLoadOp_Load);
    EXPECT_TRUE(WebGPU::isSwapPassOpen());
    std::ostringstream captured;
    std::ostream& previous = getLoggingErrorStream();
    // The stream is local to this test, so the previous one is restored before it goes out of
    // scope; otherwise later logging would write to a dead object.
    setLoggingErrorStream(&captured);
    // The first call closes the open pass silently; the second finds none open and logs the
    // warning.
    WebGPU::closeSwapPass();
    WebGPU::closeSwapPass();
    setLoggingErrorStream(&previous);
    const std::string warnings = captured.str();
    EXPECT_FALSE(WebGPU::isSwapPassOpen());
    std::size_t count = 0;
    // Each search starts one past the last hit, so repeated warnings are counted and the loop ends
    // at npos.
    for (std::size_t at = warnings.find("No swap-pass to close"); at != std::string::npos;
         at = warnings.find("No swap-pass to close", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    // Presents the frame opened above, so the pass opened next belongs to a new one.
    WebGPU::presentFrame();
    // A frame left open is dropped, unsubmitted, by the shut-down.
    WebGPU::openSwapPass(QvGpuLoadOp_Clear);
    EXPECT_TRUE(WebGPU::isSwapPassOpen());
}

} // namespace

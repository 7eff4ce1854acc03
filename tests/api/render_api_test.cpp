// The rendering entry points as a host sees them, through the shared library and the public headers alone, on a
// core started once for the whole file and without a renderer: no GPU backend, 2D layer or window is up.
#include "api_fixture.h"

#include "qvtest/files.h"
#include "qvtest/software_vulkan.h"
#include "qvtest/subprocess.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector2d;
using Quorvel::Math::Vector3d;
using Quorvel::Math::Vector4d;

// Counts wakes, and takes a lock of its own in wake() as a host loop posting to its queue would.
class WakeHost final : public Quorvel::Host::Interface {
public:
    // The lock makes a wake wait for as long as a test holds loopMutex, which the last test of
    // this suite relies on.
    void wake() override {
        const std::lock_guard<std::mutex> lock{loopMutex};
        ++wakes;
    }

    std::mutex loopMutex;
    // Atomic because tests read the count on the main thread without taking loopMutex, while a
    // worker may be raising it.
    std::atomic<int> wakes{0};
};

WakeHost& host() {
    // Built on first use, so the host exists whenever the start-up macro below asks for its
    // address, and the tests read the counter of that same object.
    static WakeHost instance;
    return instance;
}

QV_TEST_START_CORE(&host());

class RenderApi : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts a counting period and drops what earlier tests or start-up requested.
        QvRenderTakeFrameRequests();
    }

    // The core is shared by the whole file, so an entity made here outlives its test unless the
    // test removes it.
    static QvEntity create(QvArchetype kind, const std::string& name) {
        return QvGetHostInterface()->create(kind, name, QvNull);
    }
};

const QvInteropResource kColour = QvInteropResource::kColour;
const QvInteropResource kOverlay = QvInteropResource::kOverlay;
const QvInteropResource kDepth = QvInteropResource::kDepth;

QvInteropResource resource(int value) {
    // No range check: numbers that no enumerator names must reach the entry points unchanged,
    // since their handling is what the tests look at.
    return static_cast<QvInteropResource>(value);
}

// A snapshot of what the interop queries say about one image. The defaulted comparison lets a test
// check in one step that a call changed nothing.
struct InteropState {
    bool available;
    int dup;
    std::uint64_t allocation;
    int width;
    int height;

    bool operator==(const InteropState&) const = default;
};

InteropState interopState(QvInteropResource which) {
    // Width and height start at -7, so a size query that writes nothing shows up as -7 and cannot
    // pass for a real 0. The snapshot suits absent images, whose duplicated handle is -1 and
    // leaves nothing to close.
    InteropState state{QvRenderInteropAvailable(which), QvRenderInteropDupHandle(which),
                       QvRenderInteropAllocationSize(which), -7, -7};
    QvRenderInteropSize(which, &state.width, &state.height);
    return state;
}

TEST_F(RenderApi, InteropSelectorsGiveTheirFallbacksForValuesThatNameNoImage) {
    // Numbers close to the named values and both ends of int: using one of these unchecked as an
    // index would read far outside a small table.
    for (const int value : {3, -1, 4, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(QvRenderInteropAvailable(resource(value)));
        EXPECT_EQ(QvRenderInteropDupHandle(resource(value)), -1);
        EXPECT_EQ(QvRenderInteropAllocationSize(resource(value)), 0u);

        // Nonzero beforehand, so that a 0 afterwards proves the call wrote it.
        int width = 7;
        int height = 9;
        QvRenderInteropSize(resource(value), &width, &height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);

        // Each pointer may be null on its own.
        width = 7;
        // The first call below can write the width alone and the second the height alone, so both
        // zeros are needed to show that a null partner does not stop the other output.
        height = 9;
        QvRenderInteropSize(resource(value), &width, nullptr);
        QvRenderInteropSize(resource(value), nullptr, &height);
        QvRenderInteropSize(resource(value), nullptr, nullptr);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
    }
}

TEST_F(RenderApi, InteropImagesAreAbsentWithoutABackendAndSizesTolerateNullPointers) {
    for (const QvInteropResource which : {kColour, kOverlay, kDepth}) {
        SCOPED_TRACE(static_cast<int>(which));
        EXPECT_EQ(interopState(which), (InteropState{false, -1, 0, 0, 0}));
        QvRenderInteropSize(which, nullptr, nullptr);
        int width = 5;
        QvRenderInteropSize(which, &width, nullptr);
        EXPECT_EQ(width, 0);
    }
    EXPECT_EQ(QvRenderInteropColourFormat(), -1);
    EXPECT_FALSE(QvRenderInteropSyncAvailable());
    EXPECT_EQ(QvRenderInteropSyncDupHandle(), -1);
    EXPECT_FALSE(QvRenderInteropSyncPending());
    // Consuming a signal when none is pending must be harmless and must not turn the pending flag
    // on.
    QvRenderInteropSyncConsumed();
    EXPECT_FALSE(QvRenderInteropSyncPending());
}

TEST_F(RenderApi, EnsuringColourOrOverlayChangesNothing) {
    const InteropState colour = interopState(kColour);
    const InteropState overlay = interopState(kOverlay);
    const InteropState depth = interopState(kDepth);
    // Depth is left out of this list on purpose of the test's claim: it is compared after every
    // call but never ensured. The value 3 names no image and must be ignored as well.
    for (const QvInteropResource which : {kColour, kOverlay, resource(3)}) {
        QvRenderEnsureInterop(which, 640, 480);
        EXPECT_EQ(interopState(kColour), colour);
        EXPECT_EQ(interopState(kOverlay), overlay);
        EXPECT_EQ(interopState(kDepth), depth);
    }
    // Imports without a device do nothing either.
    EXPECT_EQ(QvRenderImportColourTarget(42, 640, 480), kFailure);
    EXPECT_EQ(QvRenderImportOverlayTarget(42, 640, 480), kFailure);
    EXPECT_EQ(QvRenderImportDepthTarget(42, 640, 480), kFailure);
    // A null handle with an impossible size gets the same plain failure as the likelier arguments
    // above.
    EXPECT_EQ(QvRenderImportColourTarget(0, -1, 0), kFailure);
    EXPECT_EQ(interopState(kColour), colour);
    EXPECT_EQ(interopState(kOverlay), overlay);
}

TEST_F(RenderApi, NoFenceIsShared) {
    EXPECT_FALSE(QvRenderInteropFenceAvailable());
    EXPECT_EQ(QvRenderInteropFenceDupHandle(), -1);
    EXPECT_EQ(QvRenderInteropFenceValue(), 0u);
}

TEST_F(RenderApi, TheIdleFlagIsTheHostsAloneAndChangesNothingElse) {
    EXPECT_FALSE(QvRenderIsIdle());
    const QvContextState state = QvGetContextState();
    // State and wake count are recorded first, because the claim is that the flag stays a note for
    // the host: setting it must not request a frame, wake the loop or alter the context state.
    const int wakes = host().wakes;

    QvRenderSetIdle(true);
    EXPECT_TRUE(QvRenderIsIdle());
    // Read a second time to show that reading does not clear the flag, unlike taking the frame
    // requests.
    EXPECT_TRUE(QvRenderIsIdle());
    EXPECT_EQ(QvGetContextState(), state);
    EXPECT_FALSE(QvRenderTakeFrameRequests().requested);
    EXPECT_EQ(host().wakes, wakes);

    QvRenderSetIdle(false);
    EXPECT_FALSE(QvRenderIsIdle());
    QvRenderSkipIdleTime();
    EXPECT_EQ(QvGetContextState(), state);
}

TEST_F(RenderApi, NoViewportOutsideAWindowsDrawingWhateverTheIndex) {
    // The precondition of the test: with a window current, an index could name a real viewport.
    ASSERT_EQ(QvRenderCurrentWindow(), QvNull);
    for (const int index : {0, 1, 3, 4, -1, INT_MAX, INT_MIN})
        EXPECT_EQ(QvRenderGetViewport(index), QvNull) << index;
}

TEST_F(RenderApi, BeginAndEndWindowTrackTheCurrentAndTheLastWindow) {
    const QvEntity window = create(kWindow, "renderApiWindow");
    const QvEntity other = create(kWindow, "renderApiOther");
    ASSERT_NE(window, QvNull);
    ASSERT_NE(other, QvNull);

    ASSERT_EQ(QvRenderBeginWindow(window), kSuccess);
    EXPECT_EQ(QvRenderCurrentWindow(), window);
    EXPECT_EQ(QvRenderLastWindow(), window);
    // The result tells whether the handle differed from the current window: false here for a
    // match, true below for a mismatch. The last window outlives the end of its drawing, while the
    // current one does not.
    EXPECT_FALSE(QvRenderEndWindow(window));
    EXPECT_EQ(QvRenderCurrentWindow(), QvNull);
    EXPECT_EQ(QvRenderLastWindow(), window);
    EXPECT_EQ(QvRenderGetViewport(0), QvNull);

    // Ending another window still clears the current one.
    ASSERT_EQ(QvRenderBeginWindow(other), kSuccess);
    EXPECT_TRUE(QvRenderEndWindow(window));
    EXPECT_EQ(QvRenderCurrentWindow(), QvNull);
    EXPECT_EQ(QvRenderLastWindow(), other);
    // The mismatched call above already cleared the current window, so even the window that was
    // begun now counts as a mismatch.
    EXPECT_TRUE(QvRenderEndWindow(other));

    // Without a renderer nothing is drawn, and the window does not stay current.
    EXPECT_EQ(QvRenderWindow(window), kFailure);
    EXPECT_EQ(QvRenderCurrentWindow(), QvNull);

    QvGetHostInterface()->remove(window);
    QvGetHostInterface()->remove(other);
}

// A handle that should be refused, with the label that SCOPED_TRACE or a failure message prints to
// tell the cases apart.
struct BadHandle {
    const char* label;
    QvEntity entity;
};

// Handles that name no live entity of the kind asked for: null, removed, never issued, and live of the wrong kind.
std::vector<BadHandle> badHandles(QvArchetype wrongKindFor) {
    // Created and removed at once, which gives a handle that was valid and no longer is.
    const QvEntity removed = QvGetHostInterface()->create(wrongKindFor, "renderApiRemoved", QvNull);
    QvGetHostInterface()->remove(removed);
    // Viewport stands in when windows are asked for, and window otherwise, so this entity is live
    // but of a kind the caller must refuse.
    const QvArchetype wrongKind = wrongKindFor == kWindow ? kViewport : kWindow;
    const QvEntity wrong = QvGetHostInterface()->create(wrongKind, "renderApiWrongKind", QvNull);
    const QvEntity marker = QvGetHostInterface()->create(kMarker, "renderApiMarker", QvNull);
    // The stale handle keeps the marker's low 20 bits and puts 0xabc in the 12 bits above: a
    // marker of 0x00000005 would give 0xabc00005. A lookup that ignored the upper bits would find
    // the live marker. The marker and the wrong-kind entity are left in the core, since their
    // handles must still be live when the caller uses them.
    return {{"null", QvNull},
            {"removed", removed},
            {"never issued", static_cast<QvEntity>(0x000ffffeu)},
            {"stale version", static_cast<QvEntity>((0xabcu << 20) | (static_cast<std::uint32_t>(marker) & 0xfffffu))},
            {"wrong kind", wrong},
            {"marker", marker}};
}

TEST_F(RenderApi, WindowEntryPointsRefuseHandlesThatNameNoLiveWindow) {
    for (const BadHandle& bad : badHandles(kWindow)) {
        SCOPED_TRACE(bad.label);
        EXPECT_EQ(QvRenderBeginWindow(bad.entity), kFailure);
        EXPECT_EQ(QvRenderCurrentWindow(), QvNull);
        // This call begins a window itself, so the current window is checked again to show that a
        // refused handle leaves nothing half begun.
        EXPECT_EQ(QvRenderWindow(bad.entity), kFailure);
        EXPECT_EQ(QvRenderCurrentWindow(), QvNull);
        // No window is current, so only the null handle names the current one.
        EXPECT_EQ(QvRenderEndWindow(bad.entity), bad.entity != QvNull);
    }
}

TEST_F(RenderApi, ViewportEntryPointsGiveNeutralResultsForHandlesThatNameNoLiveViewport) {
    const Matrix4d identity;
    for (const BadHandle& bad : badHandles(kViewport)) {
        SCOPED_TRACE(bad.label);
        EXPECT_EQ(QvRenderGetViewAxis(identity, bad.entity), (Vector3d{0.0, 0.0, 0.0}));
        EXPECT_EQ(QvRenderWorldToViewport(Vector3d{1.0, 2.0, 3.0}, bad.entity), (Vector2d{0.0, 0.0}));
        EXPECT_EQ(QvRenderWorldToViewport(Vector4d{1.0, 2.0, 3.0, 1.0}, bad.entity), (Vector2d{0.0, 0.0}));

        const QvSceneSurface surface = QvRenderGetViewportSceneSurface(bad.entity, QvSceneSurfaceType::kFinalImage);
        EXPECT_FALSE(surface.valid());
        // An invalid surface still spans the full texture range, so its corner is (1, 1) and not
        // (0, 0).
        EXPECT_EQ(surface.uv1, (Quorvel::Math::Vector2f{1.0f, 1.0f}));

        const QvImageCapture capture = QvRenderCaptureViewport(bad.entity, QvSceneSurfaceType::kFinalImage, 64, 32);
        EXPECT_FALSE(capture.isValid());
        EXPECT_TRUE(capture.bytes.empty());
    }
}

TEST_F(RenderApi, DrawScaleIsTheOptionForEntitiesWithoutADrawable) {
    // A value other than 1 shows that the result is read from the option and is not a fixed
    // fallback.
    QvGetHostInterface()->setScalarOption("scale", 2.0);
    for (const BadHandle& bad : badHandles(kViewport))
        EXPECT_EQ(QvRenderGetDrawScale(bad.entity), 2.0) << bad.label;
    // Options belong to the shared core, so the scale is put back for the tests that follow.
    QvGetHostInterface()->setScalarOption("scale", 1.0);
    EXPECT_EQ(QvRenderGetDrawScale(QvNull), 1.0);
}

TEST_F(RenderApi, AViewportWithoutACameraGivesNoViewAxis) {
    const QvEntity viewport = create(kViewport, "renderApiViewport");
    ASSERT_NE(viewport, QvNull);
    EXPECT_EQ(QvRenderGetViewAxis(Matrix4d{}, viewport), (Vector3d{0.0, 0.0, 0.0}));
    QvGetHostInterface()->remove(viewport);
}

// The renderer starts headless (the software driver stands in for a GPU) and only once; a frame begun and ended by
// the host holds the rendering state bit in between, and the self-test draws inside it.
TEST_F(RenderApi, TheRendererStartsOnceHeadlessAndItsFrameHoldsTheRenderingState) {
    // The driver has to be chosen before the first QvRenderInit below, and a machine without it
    // skips the test.
    if (!QvTest::useSoftwareVulkan())
        GTEST_SKIP() << "Mesa's software Vulkan driver is not installed (" << QvTest::kLavapipe << ")";
    const QvContextState state = QvGetContextState();

    EXPECT_EQ(QvRenderInit(nullptr), kSuccess);
    // The refused second start must leave the first renderer running, which the frame begun next
    // depends on.
    EXPECT_EQ(QvRenderInit(nullptr), kFailure) << "already started";
    EXPECT_EQ(QvRenderBegin(), kSuccess);
    EXPECT_EQ(QvGetContextState() & kRendering, kRendering);
    EXPECT_EQ(QvRenderTest(), kSuccess);
    EXPECT_EQ(QvRender2D(), kSuccess);
    EXPECT_EQ(QvRenderEnd(), kSuccess);
    // Ending the frame drops the rendering bit again, so the whole state, not just that bit,
    // matches the one saved before the start.
    EXPECT_EQ(QvGetContextState(), state);
    // The 2D layer starts without a GPU: its frames run headless.
    EXPECT_EQ(QvRenderBegin2D(), kSuccess);
    EXPECT_EQ(QvRender2D(), kSuccess);
    EXPECT_EQ(QvRenderEnd2D(), kSuccess);
    EXPECT_EQ(QvRenderFlushDeferred(), kSuccess);
    QvRenderSetOnDemand(true);
    QvRenderSetDamageCheck(true);
    QvRenderSetOnDemand(false);
    QvRenderSetDamageCheck(false);
    EXPECT_EQ(QvGetContextState(), state);

    // The frames above drew no scene, so the count is still 0 and the render target is 1 by 1.
    EXPECT_EQ(QvRenderGetSceneRenderCount(), 0u);
    EXPECT_EQ(QvRenderGetRenderTargetSize(), (Quorvel::Math::Vector2i{1, 1}));
    EXPECT_EQ(QvRenderDestroy(), kSuccess);
    EXPECT_EQ(QvRenderInit(nullptr), kSuccess) << "started again after its shut-down";
    // The renderer has to be down again at the end, because other tests in this file expect none
    // and share the same core.
    EXPECT_EQ(QvRenderDestroy(), kSuccess);
}

// Run as a child process by the test below, with QUORVEL_RENDERER set, which the library reads as it loads.
TEST_F(RenderApi, AWebGl2RendererSettingRefusesTheStart) {
    // In an ordinary run the variable is absent and the test skips itself: the renderer setting
    // would not be there and the start could succeed.
    if (std::getenv("QV_RENDER_SETTING_CHILD") == nullptr)
        GTEST_SKIP() << "run by TheRendererSettingIsReadAsTheLibraryLoads";
    EXPECT_EQ(QvRenderInit(nullptr), kFailure);
    // A failed start is remembered, so a retry fails too. Destroying succeeds even though no
    // renderer ever came up.
    EXPECT_EQ(QvRenderInit(nullptr), kFailure) << "refused until destroyed";
    EXPECT_EQ(QvRenderDestroy(), kSuccess);
}

TEST_F(RenderApi, TheRendererSettingIsReadAsTheLibraryLoads) {
    // The link names the running test program, so the child is the same binary with a filter that
    // leaves one test. A fresh process is needed because this one has already loaded the library,
    // too late for a new setting.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const QvTest::Outcome child = QvTest::run(
        self, {"--qv_source=api/render_api_test.cpp", "--gtest_filter=RenderApi.AWebGl2RendererSettingRefusesTheStart"},
        {{"QUORVEL_RENDERER", "kWebGL2"}, {"QV_RENDER_SETTING_CHILD", "1"}});
    EXPECT_EQ(child.status, 0) << child.out << child.err;
    // Both outputs are joined because the message may arrive on either one.
    EXPECT_NE((child.out + child.err).find("Renderer3D::init() failed: "), std::string::npos) << child.out << child.err;
    // A status of 0 is not enough: a skipped test also exits with 0, but googletest then reports 0
    // passed tests.
    EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}

TEST_F(RenderApi, SurfacesAndCapturesWithoutARendererAreEmpty) {
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        const QvSceneSurface surface = QvRenderGetSceneSurface(static_cast<QvSceneSurfaceType>(type));
        EXPECT_FALSE(surface.valid());
        EXPECT_EQ(surface.handle, 0u);
        EXPECT_EQ(surface.uv0, (Quorvel::Math::Vector2f{0.0f, 0.0f}));
        EXPECT_EQ(surface.uv1, (Quorvel::Math::Vector2f{1.0f, 1.0f}));
    }

    EXPECT_FALSE(QvRenderCopySceneSurface(QvSceneSurface{}).valid());

    for (const QvPresentationMode mode : {QvPresentationMode::kPresentedFrame, QvPresentationMode::kSceneTexture}) {
        QvRenderSetPresentationMode(mode);
        EXPECT_FALSE(QvRenderCaptureFromSurface(QvSceneSurface{}).isValid());
    }
    // The mode outlasts the test, so the loop's last value is replaced before the captures below
    // and the tests after.
    QvRenderSetPresentationMode(QvPresentationMode::kPresentedFrame);
    EXPECT_FALSE(QvRenderCaptureSwapMirror().isValid());
    EXPECT_TRUE(QvRenderEncodeToPng(QvRenderCaptureSwapMirror()).empty());
}

TEST_F(RenderApi, ImageOutputsWithoutAFrameFailAndLeaveTheirTargetsAlone) {
    const QvTest::TemporaryFolder folder{"qv_render_api"};
    const std::filesystem::path path = folder / "no_frame.bmp";
    EXPECT_EQ(QvRenderViewportToImage(path.string()), kFailure);
    // A failed call must not leave an empty file behind either.
    EXPECT_FALSE(std::filesystem::exists(path));

    // The text is filled beforehand to show that a failure does not clear the caller's string.
    // Zero, negative and ordinary widths all fail alike without a frame.
    std::string text = "kept";
    for (const int width : {0, -5, 320}) {
        EXPECT_EQ(QvRenderViewportToBase64(text, width), kFailure);
        EXPECT_EQ(text, "kept");
    }
}

TEST_F(RenderApi, TheGuestFlagIsSetAndRead) {
    EXPECT_FALSE(QvRenderIsGuestRenderer());
    QvRenderSetGuestRenderer(true);
    EXPECT_TRUE(QvRenderIsGuestRenderer());
    QvRenderSetGuestRenderer(false);
    EXPECT_FALSE(QvRenderIsGuestRenderer());
}

// The width, height and colour type of a PNG file, from its IHDR chunk.
struct PngHeader {
    std::uint32_t width{0};
    std::uint32_t height{0};
    int colourType{-1};

    bool operator==(const PngHeader&) const = default;
};

PngHeader readPngHeader(const std::vector<std::uint8_t>& png) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13, checksum 4.
    // With 33 bytes present, every fixed offset read below is in range.
    if (png.size() < 33 || !std::equal(kSignature, kSignature + 8, png.begin()))
        return {};
    if (std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
        return {};
    // PNG stores numbers with the high byte first, so 00 00 03 e8 reads as 1000. The bytes are
    // widened to 32 unsigned bits before the shift, since a high byte of 0x80 or more shifted by
    // 24 would not fit a signed int.
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) | (std::uint32_t{png[at + 2]} << 8) |
               png[at + 3];
    };
    // The chunk's data starts at 16, after the signature, length and type: width at 16, height at
    // 20, bit depth at 24, colour type at 25.
    return {be32(16), be32(20), png[25]};
}

QvImageCapture makeCapture(int width, int height, int channels, bool bgra = false) {
    QvImageCapture capture{width, height, channels, bgra, {}};
    // Sizes that multiply to a negative number are raised to 0, so the conversion to an unsigned
    // size cannot ask for a huge buffer.
    capture.bytes.resize(static_cast<std::size_t>(std::max(0, width * height * channels)));
    // The pattern wraps at 256, so byte 7 holds 259 - 256 = 3. As 37 is odd, the values repeat
    // after 256 bytes and not sooner.
    for (std::size_t i = 0; i < capture.bytes.size(); ++i)
        capture.bytes[i] = static_cast<std::uint8_t>(i * 37);
    return capture;
}

// One row of the encoding table. A default expected header means that the encoder must refuse the
// capture and return no bytes.
struct EncodeCase {
    const char* label;
    QvImageCapture capture;
    int maxWidth;
    PngHeader expected;
};

TEST_F(RenderApi, EncodeToPngSizesAndColourTypes) {
    // A 2 by 2 image of 4 channels needs 16 bytes, and this one is left with 15.
    QvImageCapture oneShort = makeCapture(2, 2, 4);
    oneShort.bytes.pop_back();
    // One to four channels map to PNG colour types 0, 4, 2 and 6. A maximum width of 0 or less
    // sets no limit. Scaling 1000 by 3 down to a width of 10 gives a height of 0.03, which is
    // raised to 1, while 8 by 4 limited to 4 halves to 4 by 2.
    const std::vector<EncodeCase> cases = {
        {"grey", makeCapture(3, 2, 1), 0, {3, 2, 0}},
        {"grey and alpha", makeCapture(3, 2, 2), 0, {3, 2, 4}},
        {"rgb", makeCapture(3, 2, 3), 0, {3, 2, 2}},
        {"rgba", makeCapture(3, 2, 4), 0, {3, 2, 6}},
        {"bgra", makeCapture(2, 2, 4, true), 0, {2, 2, 6}},
        {"scaled down, height raised to 1", makeCapture(1000, 3, 4), 10, {10, 1, 6}},
        {"never enlarged", makeCapture(1000, 3, 4), 2000, {1000, 3, 6}},
        {"negative maximum width", makeCapture(8, 4, 3), -3, {8, 4, 2}},
        {"maximum width equal to the width", makeCapture(8, 4, 3), 8, {8, 4, 2}},
        {"scaled in proportion", makeCapture(8, 4, 1), 4, {4, 2, 0}},
        {"five channels", makeCapture(2, 2, 5), 0, {}},
        {"one byte too few", oneShort, 0, {}},
        {"empty", QvImageCapture{}, 0, {}},
        {"zero width", makeCapture(0, 2, 4), 0, {}},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<std::uint8_t> png = QvRenderEncodeToPng(c.capture, c.maxWidth);
        EXPECT_EQ(readPngHeader(png), c.expected);
        // The header reader gives the same default for an empty result and for broken bytes, so a
        // refusal is also checked to be truly empty.
        if (c.expected.colourType < 0) {
            EXPECT_TRUE(png.empty());
        }
    }
    // Leaving the maximum width out must equal passing 0.
    EXPECT_EQ(QvRenderEncodeToPng(makeCapture(5, 3, 4)), QvRenderEncodeToPng(makeCapture(5, 3, 4), 0));
}

TEST_F(RenderApi, FrameRequestsAreTakenWithTheirReasons) {
    QvRenderRequestFrame("main");
    QvRenderRequestFrame("main");
    QvRenderRequestFrameIn(0.5, "later");
    QvFrameRequestSummary summary = QvRenderTakeFrameRequests();
    EXPECT_TRUE(summary.requested);
    // The delay is the time left until the delayed request, so it has shrunk a little from 0.5. It
    // is reported although an immediate request is waiting too.
    EXPECT_GT(summary.delay, 0.0);
    EXPECT_LE(summary.delay, 0.5);
    EXPECT_EQ(summary.reasons, (std::vector<std::pair<std::string, std::int32_t>>{{"main", 2}, {"later", 1}}));

    // Taking the requests emptied them. With nothing waiting the delay is infinite, not 0, which
    // would read as due now.
    summary = QvRenderTakeFrameRequests();
    EXPECT_FALSE(summary.requested);
    EXPECT_TRUE(std::isinf(summary.delay));
    EXPECT_TRUE(summary.reasons.empty());

    // A delay that is not a number compares false with everything, yet the request must not be
    // lost.
    QvRenderRequestFrameIn(std::nan(""), "nan");
    EXPECT_TRUE(QvRenderTakeFrameRequests().requested);
}

TEST_F(RenderApi, RequestsFromAnotherThreadWakeTheHostAndThoseOfTheMainThreadDoNot) {
    const int before = host().wakes;
    QvRenderRequestFrame("main");
    EXPECT_EQ(host().wakes, before);

    std::thread worker{[] {
        for (int i = 0; i < 3; ++i)
            QvRenderRequestFrame("worker");
        QvRenderRequestFrameIn(10.0, "worker later");
    }};
    worker.join();
    // Three immediate requests and one delayed one make four wakes: they are not merged, even when
    // the reason repeats. The join beforehand ensures that they have all been counted.
    EXPECT_EQ(host().wakes, before + 4);

    const QvFrameRequestSummary summary = QvRenderTakeFrameRequests();
    EXPECT_TRUE(summary.requested);
    EXPECT_LE(summary.delay, 10.0);
    // Reasons are ordered by count, highest first: worker leads with 3 although main was recorded
    // before it.
    EXPECT_EQ(summary.reasons,
              (std::vector<std::pair<std::string, std::int32_t>>{{"worker", 3}, {"main", 1}, {"worker later", 1}}));
}

// The host's wake() takes the host loop's lock. The main thread holds that lock while it requests frames, as a
// host does when its loop requests a redraw; a worker's request, waiting in wake() for the same lock, must not keep
// the main thread's request from being recorded.
TEST_F(RenderApi, AWakeBlockedOnTheHostsLockDoesNotDeadlockTheMainThreadsRequests) {
    const int before = host().wakes;
    std::atomic<bool> started{false};
    // Declared outside the block so that the join comes after the lock is released. Joining inside
    // would wait for a worker that is itself waiting for loopMutex.
    std::thread worker;
    {
        std::unique_lock<std::mutex> loop{host().loopMutex};
        worker = std::thread{[&] {
            started = true;
            QvRenderRequestFrame("worker");
        }};
        // The flag is set before the worker's request, so it shows that the thread runs, not that
        // it has reached wake().
        while (!started)
            std::this_thread::yield();
        // Give the worker time to reach wake(); the test is meaningful either way and never relies on timing.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int i = 0; i < 5; ++i)
            QvRenderRequestFrame("main");
        // Taken while the lock is still held, since this must not block either. The reasons are
        // not compared, because the worker's request may or may not have been recorded by now.
        const QvFrameRequestSummary summary = QvRenderTakeFrameRequests();
        EXPECT_TRUE(summary.requested);
    }
    worker.join();
    // The main thread's five requests add no wake, so the single increase is the worker's.
    EXPECT_EQ(host().wakes, before + 1);
}

} // namespace

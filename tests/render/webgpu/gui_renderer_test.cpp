// The GUI drawn on the GPU and the draw-list effects, headless over the scene image: the rules of opacity, upload
// pitch, draw-data display, blur kernel, composite intensity and target size as tables; then whole GUI frames of
// the 2D layer read back from the scene image: a button's pixels, a drop shadow that darkens only within its
// radius and moves with its offset, its spread, a colorise that keeps colours, two lists of one frame with
// different blurs, and the composite ring of 64 per frame.
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "records/texture_records.h"
#include "render/render_backend.h"
#include "render/webgpu/capture.h"
#include "render/webgpu/frame.h"
#include "render/webgpu/gui_renderer.h"
#include "render/webgpu/interop.h"
#include "render/webgpu/ui_effects_pass.h"
#include "render/webgpu/webgpu_state.h"
#include "ui/imgui_ext.h"
#include "ui/renderer2d.h"
#include "ui/util2d.h"

#include "gpu_backend_fixture.h"
#include "qvtest/core.h"

#include <imgui/imgui.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Two kinds of test live here: table tests call the renderer's and the effects' small helpers
// directly, while GuiFrameTest keeps the 2D layer for the whole suite and starts a headless
// backend for each test. A frame test clears the scene image, records widgets and draw lists
// carrying effects between beginDrawable and renderFrame, then reads the image back and judges
// single pixels. The ring test drives the same stages by hand so that it can count composites.
// Order matters at the end: the renderer is shut down in both ImGui contexts first, then the
// device goes, and the base fixture checks the collected validation messages last.
QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;

TEST(GuiRendererRules, ListOpacityScalesVertexAlphaOrSkipsTheList) {
    struct Case {
        float opacity;
        bool drawn;
        std::uint32_t alpha;
    };
    const Case cases[]{{0.5f, true, 128},  {0.9995f, true, 255}, {2.0f, true, 255},
                       {0.0f, false, 255}, {-1.0f, false, 255},  {NAN, false, 255}};
    for (const Case& c : cases) {
        // A list without shared data is enough here because the vertex is pushed straight into the
        // buffer; the Add functions would read the shared data.
        ImDrawList list(nullptr);
        ImDrawVert vertex{};
        vertex.col = IM_COL32(10, 20, 30, 255);
        list.VtxBuffer.push_back(vertex);
        EXPECT_EQ(WebGPU::applyListOpacity(list, c.opacity), c.drawn) << c.opacity;
        // Alpha is the top byte of the packed colour, so the shift isolates it and the mask below
        // compares the three colour bytes.
        EXPECT_EQ(list.VtxBuffer[0].col >> IM_COL32_A_SHIFT, c.alpha) << c.opacity;
        EXPECT_EQ(list.VtxBuffer[0].col & 0xFFFFFFu, IM_COL32(10, 20, 30, 0)) << "colour kept at " << c.opacity;
    }
}

// Four bytes per pixel, rounded up to the next multiple of 256, the row alignment WebGPU asks of
// buffer-to-texture copies. 64 pixels are exactly 256 bytes and need no padding; 65 are 260 bytes
// and take 512.
TEST(GuiRendererRules, UploadRowsArePaddedTo256Bytes) {
    struct Case {
        std::uint32_t width;
        std::uint32_t pitch;
    };
    for (const Case& c : {Case{64, 256}, Case{65, 512}, Case{1, 256}, Case{128, 512}})
        EXPECT_EQ(WebGPU::imageRowPitch(c.width), c.pitch) << c.width;
}

// With no frame to copy from, position is 0, 0 and size and scale come from the GUI's IO; with a
// frame, all three come from that frame. The IO and the frame hold different numbers so that a
// mix-up shows.
TEST(GuiRendererRules, AListAloneTakesItsDisplayFromTheFrameOrTheGuiIo) {
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 size = io.DisplaySize;
    const ImVec2 scale = io.DisplayFramebufferScale;
    io.DisplaySize = {100.0f, 50.0f};
    io.DisplayFramebufferScale = {2.0f, 2.0f};
    ImDrawList list(nullptr);
    // Only the buffer lengths matter for the totals, so the elements are left without meaningful
    // contents.
    list.VtxBuffer.resize(3);
    list.IdxBuffer.resize(6);
    ImDrawData frame;
    frame.DisplayPos = {5.0f, 6.0f};
    frame.DisplaySize = {30.0f, 40.0f};
    frame.FramebufferScale = {1.5f, 1.5f};
    struct Case {
        const ImDrawData* frame;
        ImVec2 position;
        ImVec2 size;
        ImVec2 scale;
    };
    for (const Case& c : {Case{nullptr, {0, 0}, {100, 50}, {2, 2}}, Case{&frame, {5, 6}, {30, 40}, {1.5f, 1.5f}}}) {
        // The one-element array is the caller's and lives as long as the draw data that is checked
        // below.
        ImDrawList* slot[1]{};
        const ImDrawData data = WebGPU::singleListDrawData(&list, c.frame, slot);
        EXPECT_TRUE(data.Valid);
        EXPECT_EQ(data.CmdListsCount, 1);
        EXPECT_EQ(data.CmdLists[0], &list);
        EXPECT_EQ(data.TotalVtxCount, 3);
        EXPECT_EQ(data.TotalIdxCount, 6);
        EXPECT_EQ(data.DisplayPos.x, c.position.x);
        EXPECT_EQ(data.DisplayPos.y, c.position.y);
        EXPECT_EQ(data.DisplaySize.x, c.size.x);
        EXPECT_EQ(data.DisplaySize.y, c.size.y);
        EXPECT_EQ(data.FramebufferScale.x, c.scale.x);
        EXPECT_EQ(data.FramebufferScale.y, c.scale.y);
    }
    // The IO belongs to the ImGui context and outlives this test, so its values are put back. The
    // checks above are EXPECT, which do not return early, so this runs after a failed case too.
    io.DisplaySize = size;
    io.DisplayFramebufferScale = scale;
}

// The radius is held to 1..64 and sigma is half of the held radius, not of the one given: 100
// becomes 64 with sigma 32, and -3 becomes 1 with sigma 0.5. Halves of small integers are exact in
// float, so exact comparison is sound.
TEST(UiEffectsRules, BlurRadiusIntensityAndTargetSizeAreClamped) {
    struct Blur {
        int radius;
        int clamped;
        float sigma;
    };
    for (const Blur& c : {Blur{0, 1, 0.5f}, Blur{100, 64, 32.0f}, Blur{5, 5, 2.5f}, Blur{1, 1, 0.5f}, Blur{-3, 1, 0.5f},
                          Blur{64, 64, 32.0f}, Blur{2, 2, 1.0f}}) {
        const WebGPU::BlurKernel kernel = WebGPU::clampBlurKernel(c.radius);
        EXPECT_EQ(kernel.radius, c.clamped) << c.radius;
        EXPECT_EQ(kernel.sigma, c.sigma) << c.radius;
    }
    // Intensity is held to 0..1024. NaN must come out as 0, which a plain std::clamp would not
    // give: each comparison with NaN is false, so it would pass through.
    struct Intensity {
        float given;
        float written;
    };
    for (const Intensity& c : {Intensity{-1.0f, 0.0f}, Intensity{2000.0f, 1024.0f}, Intensity{0.5f, 0.5f},
                               Intensity{NAN, 0.0f}, Intensity{INFINITY, 1024.0f}})
        EXPECT_EQ(WebGPU::clampCompositeIntensity(c.given), c.written) << c.given;
    // Zero means "use the fallback" for each axis on its own: 800 x 0 with a fallback of 640 x 480
    // gives 800 x 480.
    EXPECT_EQ(WebGPU::effectTargetSize(0, 0, 640, 480), (std::pair<std::uint32_t, std::uint32_t>{640, 480}));
    EXPECT_EQ(WebGPU::effectTargetSize(800, 0, 640, 480), (std::pair<std::uint32_t, std::uint32_t>{800, 480}));
    EXPECT_EQ(WebGPU::effectTargetSize(800, 600, 640, 480), (std::pair<std::uint32_t, std::uint32_t>{800, 600}));
}

// Edge length of the window, the scene image and the GUI window alike, so a GUI coordinate is also
// a pixel index in the capture.
constexpr std::uint32_t kSize = 64;

// The ImGui contexts last for the whole suite but each test gets a new device, so nothing the
// renderer keeps for a context may survive a test.
class GuiFrameTest : public QvTest::GpuBackendTest {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(Renderer2D::init(nullptr), kSuccess); }
    static void TearDownTestSuite() { Renderer2D::destroy(); }

    void SetUp() override {
        QvTest::GpuBackendTest::SetUp();
        // GTEST_SKIP in the base's SetUp returns only from that function, so without this check
        // the backend would be started with no driver.
        if (IsSkipped())
            return;
        ASSERT_EQ(Backend::init(nullptr), kSuccess);
        // Headless there is no window to take a size from, so the test writes one, equal to the
        // scene image's.
        auto& render = QvGlobals->ctx().get<QvRenderStateComponent>();
        render.windowWidth = int(kSize);
        render.windowHeight = int(kSize);
        Renderer2D::useContext(Renderer2D::kUI);
    }

    void TearDown() override {
        // The 2D layer shuts the renderer down before the device goes.
        for (ImGuiContext* context : {Renderer2D::uiContext(), Renderer2D::overlayContext()}) {
            // The shutdown works on the current context, so each of the two is made current in
            // turn. GoogleTest calls TearDown after a skipped SetUp as well, so this is also
            // reached when no renderer was set up.
            ImGui::SetCurrentContext(context);
            WebGPU::imguiShutdown();
        }
        Renderer2D::useContext(Renderer2D::kUI);
        QvTest::GpuBackendTest::TearDown();
    }

    // The scene image the GUI is drawn over, cleared to the colour.
    static void clearSceneImage(QvGpuColor colour) {
        WebGPU::State& g = WebGPU::state();
        // The texture is made at the first clear of a test and reused by later ones, so its view
        // stays the same between frames. It can be drawn to, sampled and copied from, the last for
        // the read-back, and has the surface's format because a pipeline fits only attachments of
        // the format it was built for.
        if (g.sceneImage.texture == nullptr) {
            const QvGpuTextureDescriptor descriptor{"SceneTexture",
                                                    QvGpuTextureUsage_RenderAttachment |
                                                        QvGpuTextureUsage_TextureBinding | QvGpuTextureUsage_CopySrc,
                                                    kSize,
                                                    kSize,
                                                    1,
                                                    1,
                                                    1,
                                                    g.surfaceFormat};
            g.sceneImage.texture = QvGpuDeviceCreateTexture(g.device, &descriptor);
            g.sceneImage.view = QvGpuTextureCreateView(g.sceneImage.texture, nullptr);
            g.sceneImage.width = g.sceneImage.height = kSize;
        }
        QvGpuCommandEncoder encoder = QvGpuDeviceCreateCommandEncoder(g.device, "TestClear");
        // The pass contains no draws: the clear on load fills the image as the pass begins, and
        // the store keeps the result for the GUI frame that loads it.
        const QvGpuColorAttachment attachment{g.sceneImage.view, nullptr, QvGpuLoadOp_Clear, QvGpuStoreOp_Store,
                                              colour};
        const QvGpuRenderPassDescriptor descriptor{"TestClearPass", 1, &attachment, nullptr};
        QvGpuRenderPass pass = QvGpuCommandEncoderBeginRenderPass(encoder, &descriptor);
        QvGpuRenderPassEnd(pass);
        QvGpuRenderPassRelease(pass);
        QvGpuCommandBuffer commands = QvGpuCommandEncoderFinish(encoder, "TestClear");
        QvGpuQueueSubmit(g.queue, 1, &commands);
        QvGpuCommandBufferRelease(commands);
        QvGpuCommandEncoderRelease(encoder);
    }

    // One GUI frame of the 2D layer over the cleared scene image, read back.
    static QvImageCapture guiFrame(QvGpuColor background, const std::function<void()>& draw) {
        clearSceneImage(background);
        // An empty capture is not valid, so the callers' ASSERT on isValid reports a frame that
        // could not begin.
        if (Renderer2D::beginDrawable() != kSuccess)
            return {};
        // The window covers the whole image from 0, 0, so cursor positions inside it are image
        // coordinates. Without decoration or background it paints nothing itself, and pixels
        // beside the test's own shapes keep the clear colour.
        ImGui::SetNextWindowPos({0.0f, 0.0f});
        ImGui::SetNextWindowSize({float(kSize), float(kSize)});
        ImGui::Begin("Frame", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        draw();
        ImGui::End();
        Renderer2D::renderFrame();
        return WebGPU::captureSceneTexture();
    }

    // A white rectangle (or one of the colour given) in a list of its own, submitted with the effects.
    static void submitRect(ImVec2 min, ImVec2 max, QvDrawListEffects effects, ImU32 colour = IM_COL32_WHITE) {
        // A submitted list is not destroyed by the test; the ring test, which never submits its
        // list, destroys it itself. The rectangle's max is exclusive: 24 to 40 fills pixels
        // 24..39.
        ImDrawList* list = ImGuiExt::CreateDrawList();
        list->AddRectFilled(min, max, colour);
        ImGuiExt::SubmitDrawList(list, std::move(effects));
    }

    static const std::uint8_t* pixel(const QvImageCapture& capture, int x, int y) {
        // Rows are tightly packed, four bytes per pixel: (5, 32) in a 64 wide image starts at byte
        // (32 * 64 + 5) * 4 = 8212. The pointer is into the capture and is valid only as long as
        // that lives.
        return &capture.bytes.at((std::size_t(y) * std::size_t(capture.width) + std::size_t(x)) * 4);
    }
};

TEST_F(GuiFrameTest, AButtonIsDrawnWhereTheGuiPutsIt) {
    const QvImageCapture frame = guiFrame({0.0, 0.0, 0.0, 1.0}, [] {
        ImGui::SetCursorPos({8.0f, 8.0f});
        // All three states get the same green, so the result does not depend on whether the mouse
        // counts as over the button. The label starts with ##, which ImGui does not show, so no
        // text covers the pixels.
        for (ImGuiCol slot : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
            ImGui::PushStyleColor(slot, IM_COL32(0, 255, 0, 255));
        ImGui::Button("##ok", {32.0f, 16.0f});
        ImGui::PopStyleColor(3);
    });
    ASSERT_TRUE(frame.isValid());
    ASSERT_EQ(frame.width, int(kSize));
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < int(kSize); ++y)
        for (int x = 0; x < int(kSize); ++x) {
            const std::uint8_t* p = pixel(frame, x, y);
            const bool green = p[0] < 8 && p[1] > 247 && p[2] < 8;
            // Half-open bounds from cursor 8, 8 and size 32 x 16: columns 8..39 and rows 8..23,
            // 512 pixels in all, each of which has to be green.
            const bool inButton = x >= 8 && x < 40 && y >= 8 && y < 24;
            inside += inButton && green ? 1 : 0;
            outside += !inButton && (p[0] > 2 || p[1] > 2 || p[2] > 2) ? 1 : 0;
        }
    EXPECT_EQ(inside, 32 * 16) << "every button pixel is green";
    EXPECT_EQ(outside, 0) << "nothing beside the button";
    EXPECT_TRUE(WebGPU::guiRendererInitialised());
    const auto& icons = QvGlobals->ctx().get<_QvTextures>();
    EXPECT_NE(icons.Icon1x.handle, 0u);
    EXPECT_NE(icons.Icon2x.handle, 0u);
    EXPECT_GT(icons.Icon1x.size[0], 1.0f) << "the decoded sheet's size";
    // The handle and the atlas pointer are one texture view held in two types, so both records
    // must name the same sheet.
    EXPECT_EQ(QvGlobals->ctx().get<Util2D::Textures>().atlases[0].texture,
              reinterpret_cast<void*>(icons.Icon1x.handle));
}

TEST_F(GuiFrameTest, ADropShadowDarkensOnlyPixelsWithinItsRadius) {
    constexpr int kRadius = 4;
    QvDropShadowParams shadow;
    shadow.color = IM_COL32(0, 0, 0, 255);
    shadow.radius = float(kRadius);
    const QvImageCapture frame = guiFrame({0.5, 0.5, 0.5, 1.0}, [&] {
        submitRect({24.0f, 24.0f}, {40.0f, 40.0f}, {shadow});
    });
    ASSERT_TRUE(frame.isValid());
    // The background is measured rather than assumed, because 0.5 * 255 = 127.5 may be stored as
    // 127 or 128.
    const int grey = pixel(frame, 0, 0)[0];
    ASSERT_NEAR(grey, 128, 1);
    int wrong = 0;
    for (int y = 0; y < int(kSize); ++y)
        for (int x = 0; x < int(kSize); ++x) {
            // Distance in pixels to the nearest covered column, 0 within 24..39: column 21 gives 3
            // and column 43 gives 4. The larger of the two axes counts, since the shadow may
            // spread over a square around the shape.
            const int dx = x < 24 ? 24 - x : (x > 39 ? x - 39 : 0);
            const int dy = y < 24 ? 24 - y : (y > 39 ? y - 39 : 0);
            const int distance = std::max(dx, dy);
            const int v = pixel(frame, x, y)[0];
            // The shape must be white and everything further than the radius untouched. In
            // between, only pixels straight beside an edge and nearer than the radius have to be
            // darker, by more than 2. Corners and the outermost ring at distance 4 are not judged,
            // as the blur may be too faint there to measure.
            if (distance == 0)
                wrong += v >= 254 ? 0 : 1;
            else if (distance > kRadius)
                wrong += std::abs(v - grey) <= 1 ? 0 : 1;
            else if (std::min(dx, dy) == 0 && distance < kRadius)
                wrong += v < grey - 2 ? 0 : 1;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GuiFrameTest, ADropShadowOffsetMovesItRightAndUp) {
    QvDropShadowParams shadow;
    shadow.color = IM_COL32(0, 0, 0, 255);
    shadow.offset = {4.0f, 4.0f};
    shadow.radius = 1.0f;
    const QvImageCapture frame = guiFrame({0.5, 0.5, 0.5, 1.0}, [&] {
        submitRect({24.0f, 24.0f}, {40.0f, 40.0f}, {shadow});
    });
    ASSERT_TRUE(frame.isValid());
    // The points keep clear of the blurred rim: shadowed ones lie at least one pixel inside the
    // shadow's edge and clear ones at least two outside, so a blur of radius 1 changes none of
    // them. A positive y offset moves the shadow towards smaller rows.
    struct Case {
        int x;
        int y;
        bool shadowed;
    };
    // The shape covers 24..39; its shadow 28..43 across and 20..35 down.
    for (const Case& c : {Case{42, 22, true}, Case{42, 33, true}, Case{30, 21, true}, Case{42, 38, false},
                          Case{26, 22, false}, Case{21, 30, false}, Case{30, 42, false}}) {
        const int v = pixel(frame, c.x, c.y)[0];
        if (c.shadowed)
            EXPECT_LT(v, 20) << c.x << ", " << c.y;
        else
            EXPECT_NEAR(v, 128, 1) << c.x << ", " << c.y;
    }
    EXPECT_GE(pixel(frame, 30, 30)[0], 254) << "the shape over its shadow";
}

TEST_F(GuiFrameTest, SpreadScalesTheShadowMaskAndANegativeSpreadCountsAsNone) {
    struct Case {
        float spread;
        int expected;
    };
    // A quarter-opaque shape's shadow, 8 pixels to the right, over white: the mask is its alpha times 1 + spread.
    for (const Case& c : {Case{1.0f, 127}, Case{0.0f, 191}, Case{-1.0f, 191}}) {
        QvDropShadowParams shadow;
        shadow.color = IM_COL32(0, 0, 0, 255);
        shadow.offset = {8.0f, 0.0f};
        shadow.radius = 1.0f;
        shadow.spread = c.spread;
        const QvImageCapture frame = guiFrame({1.0, 1.0, 1.0, 1.0}, [&] {
            submitRect({16.0f, 24.0f}, {32.0f, 40.0f}, {shadow}, IM_COL32(255, 255, 255, 64));
        });
        ASSERT_TRUE(frame.isValid());
        // Column 36 is in the shadow's 24..39 but right of the shape's 16..31, so only the mask
        // darkens it. An alpha of 64 / 255 leaves 255 - 64 = 191 of the white; spread 1 doubles
        // the mask to 128 and leaves 127.
        EXPECT_NEAR(pixel(frame, 36, 32)[0], c.expected, 2) << c.spread;
    }
}

TEST_F(GuiFrameTest, AFullTurnOfHueKeepsColoursAndTransparentPixelsStayClear) {
    const QvImageCapture frame = guiFrame({0.2, 0.4, 0.6, 1.0}, [&] {
        // A turn of 360 with both factors at 1 should give back the input, so any difference
        // beyond rounding comes from the colour conversion.
        submitRect({16.0f, 16.0f}, {48.0f, 48.0f}, {QvColoriseParams{360.0f, 1.0f, 1.0f}}, IM_COL32(200, 100, 50, 255));
    });
    ASSERT_TRUE(frame.isValid());
    const std::uint8_t* shape = pixel(frame, 32, 32);
    EXPECT_NEAR(shape[0], 200, 2);
    EXPECT_NEAR(shape[1], 100, 2);
    EXPECT_NEAR(shape[2], 50, 2);
    // Outside the rectangle the effect has only transparent pixels to work on; the background must
    // show through as 0.2, 0.4 and 0.6 of 255, which is 51, 102 and 153.
    const std::uint8_t* around = pixel(frame, 4, 4);
    EXPECT_NEAR(around[0], 51, 1);
    EXPECT_NEAR(around[1], 102, 1);
    EXPECT_NEAR(around[2], 153, 1);
}

// A radius shared by both lists would show either way: with 8 for both, column 5 would be lit;
// with 1 for both, column 37 would stay dark.
TEST_F(GuiFrameTest, TwoListsOfOneFrameEachBlurWithTheirOwnRadius) {
    const QvImageCapture frame = guiFrame({0.0, 0.0, 0.0, 1.0}, [&] {
        submitRect({8.0f, 24.0f}, {24.0f, 40.0f}, {QvGaussianBlurParams{1.0f, 10}});
        submitRect({40.0f, 24.0f}, {56.0f, 40.0f}, {QvGaussianBlurParams{8.0f, 10}});
    });
    ASSERT_TRUE(frame.isValid());
    // Three pixels left of each shape: a radius of one reaches one pixel, a radius of eight well beyond three.
    EXPECT_EQ(pixel(frame, 5, 32)[0], 0) << "the first list's radius";
    EXPECT_GT(pixel(frame, 37, 32)[0], 20) << "the second list's radius";
    EXPECT_GT(pixel(frame, 7, 32)[0], 10) << "the first list is blurred at all";
}

// A NaN effect is dropped and its list still drawn in full. This differs from applyListOpacity,
// where a NaN opacity skips the whole list.
TEST_F(GuiFrameTest, AnEffectWithANonFiniteParameterIsLeftOut) {
    const QvImageCapture frame = guiFrame({0.0, 0.0, 0.0, 1.0}, [&] {
        submitRect({8.0f, 24.0f}, {24.0f, 40.0f}, {QvGaussianBlurParams{NAN, 10}});
        submitRect({40.0f, 24.0f}, {56.0f, 40.0f}, {QvOpacityParams{NAN}, QvColoriseParams{NAN, 1.0f, 1.0f}});
    });
    ASSERT_TRUE(frame.isValid());
    EXPECT_GE(pixel(frame, 16, 32)[0], 254) << "drawn unblurred";
    EXPECT_EQ(pixel(frame, 7, 32)[0], 0);
    EXPECT_GE(pixel(frame, 48, 32)[0], 254) << "drawn at full opacity, colours kept";
}

TEST_F(GuiFrameTest, TheSixtyFifthCompositeOfAFrameIsDroppedAndTheNextFrameHasRoomAgain) {
    std::ostringstream warnings;
    setLoggingErrorStream(&warnings);
    WebGPU::ImguiEffectsPass& effects = *WebGPU::passes().imguiEffects;
    // The first frame asks for one composite more than the ring holds, the second for exactly 64.
    // The slot count must return to zero in between, or the second frame would drop draws and log
    // again.
    for (int frame = 0; frame < 2; ++frame) {
        clearSceneImage({0.0, 0.0, 0.0, 1.0});
        WebGPU::imguiNewFrame();
        // The frame is not begun through beginDrawable, so the display size is set here by hand.
        ImGui::GetIO().DisplaySize = {float(kSize), float(kSize)};
        WebGPU::guestOverlayOpen();
        ASSERT_TRUE(WebGPU::isSwapPassOpen());
        ImDrawList* list = ImGuiExt::CreateDrawList();
        list->AddRectFilled({0.0f, 0.0f}, {4.0f, 4.0f}, IM_COL32_WHITE);
        // Drawing the list to the effect target needs a render pass of its own, and an encoder can
        // have only one open, so the swap pass is closed first. It is reopened with load instead
        // of clear to keep what the image already holds.
        WebGPU::closeSwapPass();
        WebGPU::imguiEffectRenderDrawListToColorA(list, nullptr);
        WebGPU::openSwapPass(QvGpuLoadOp_Load);
        const int composites = frame == 0 ? 65 : 64;
        for (int i = 0; i < composites; ++i)
            WebGPU::imguiEffectCompositeColorAToSwap(0.01f, false);
        EXPECT_EQ(effects.compositeSlotsUsed(), 64u);
        WebGPU::imguiPresent();
        // Destroyed only after the present, once the frame that drew from it is finished.
        ImGuiExt::DestroyDrawList(list);
        const std::string text = warnings.str();
        // The stream collects over both frames, so one line after the second frame means that the
        // second added none.
        const auto count = std::count_if(text.begin(), text.end(), [](char c) { return c == '\n'; });
        EXPECT_EQ(count, 1) << text;
        EXPECT_NE(text.find("WebGPU imgui_ext: composite UBO ring exhausted, dropping draw."), std::string::npos);
    }
    // The logger holds a pointer to the local stream, so it is detached before the stream goes out
    // of scope.
    setLoggingErrorStream(nullptr);
    EXPECT_EQ(effects.targetWidth(), kSize);
    EXPECT_EQ(effects.targetHeight(), kSize);
}

TEST_F(GuiFrameTest, ListsBeyondTheFirstBuffersOfAFrameKeepTheirOwnData) {
    // Twenty blurred lists take more uniform slots, and one list of a thousand-segment circle more vertex bytes,
    // than the frame's first buffers hold; the lists drawn before each growth keep what they were given.
    const QvImageCapture frame = guiFrame({0.0, 0.0, 0.0, 1.0}, [&] {
        // A grid of five columns and four rows with gaps of 6 and 4 pixels, so blurs of radius 1
        // do not touch each other. List 7, for example, is at column 2, row 1: x = 28, y = 12, and
        // its centre is checked at 31, 14.
        for (int i = 0; i < 20; ++i) {
            const float x = float(4 + (i % 5) * 12);
            const float y = float(4 + (i / 5) * 8);
            submitRect({x, y}, {x + 6.0f, y + 4.0f}, {QvGaussianBlurParams{1.0f, 10}});
        }
        // The small list goes in before the large one on purpose: if growing the vertex buffer
        // lost or overwrote earlier data, the red square would be missing or wrong.
        ImDrawList* small = ImGuiExt::CreateDrawList();
        small->AddRectFilled({4.0f, 48.0f}, {12.0f, 56.0f}, IM_COL32(255, 0, 0, 255));
        ImGuiExt::SubmitDrawList(small, {});
        ImDrawList* large = ImGuiExt::CreateDrawList();
        large->AddCircleFilled({48.0f, 52.0f}, 8.0f, IM_COL32(0, 0, 255, 255), 1000);
        ImGuiExt::SubmitDrawList(large, {});
    });
    ASSERT_TRUE(frame.isValid());
    for (int i = 0; i < 20; ++i) {
        const std::uint8_t* centre = pixel(frame, 4 + (i % 5) * 12 + 3, 4 + (i / 5) * 8 + 2);
        EXPECT_GT(centre[0], 100) << "list " << i;
    }
    EXPECT_GT(pixel(frame, 8, 52)[0], 247) << "the small list before the vertex buffer grew";
    EXPECT_EQ(pixel(frame, 8, 52)[2], 0);
    EXPECT_GT(pixel(frame, 48, 52)[2], 247) << "the large list";
}

TEST_F(GuiFrameTest, TheSceneImageKeyResolvesToTheCurrentImageAnUploadToItselfAndAnyOtherNumberToNothing) {
    clearSceneImage({0.0, 0.0, 0.0, 1.0});
    WebGPU::State& g = WebGPU::state();
    // Numbers given to the GUI as textures are looked up, not cast back to pointers. The scene
    // surface's handle, the dummy view and a live upload resolve; zero, an invented number and a
    // released upload give null.
    const QvSceneSurface surface = WebGPU::getSceneSurface();
    ASSERT_TRUE(surface.valid());
    EXPECT_EQ(WebGPU::resolveGuiTexture(surface.handle), g.sceneImage.view);
    EXPECT_EQ(WebGPU::resolveGuiTexture(0), nullptr);
    QvGpuTextureView dummy = g.dummy.view;
    EXPECT_EQ(WebGPU::resolveGuiTexture(std::uint64_t(reinterpret_cast<std::uintptr_t>(dummy))), dummy);
    const std::vector<unsigned char> pixels(4 * 4 * 4, 255);
    QvGpuTextureView image = WebGPU::uploadImageRGBA8(pixels.data(), 4, 4, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(WebGPU::resolveGuiTexture(std::uint64_t(reinterpret_cast<std::uintptr_t>(image))), image);
    EXPECT_EQ(WebGPU::resolveGuiTexture(0x1234), nullptr) << "a number a script made up";
    WebGPU::releaseImage(image);
    // The released view is used only as a number here and is never followed.
    EXPECT_EQ(WebGPU::resolveGuiTexture(std::uint64_t(reinterpret_cast<std::uintptr_t>(image))), nullptr)
        << "given back";
}

TEST_F(GuiFrameTest, UploadsRefuseEmptyImagesAndAnUndecodableSheetLeavesTheDummy) {
    WebGPU::State& g = WebGPU::state();
    const std::size_t before = g.uploadedImages.size();
    // 65 pixels make rows of 260 bytes, just over one 256-byte step, so the successful upload
    // below has to copy tightly packed rows into padded ones.
    const std::vector<unsigned char> pixels(65 * 2 * 4, 255);
    EXPECT_EQ(WebGPU::uploadImageRGBA8(pixels.data(), 65, 0, nullptr), nullptr);
    EXPECT_EQ(WebGPU::uploadImageRGBA8(nullptr, 65, 2, nullptr), nullptr);
    EXPECT_EQ(g.uploadedImages.size(), before) << "nothing made";
    QvGpuTextureView wide = WebGPU::uploadImageRGBA8(pixels.data(), 65, 2, nullptr);
    ASSERT_NE(wide, nullptr);
    // uploadedImages holds the live uploads: one more after an upload, back to the earlier count
    // after its release, and unchanged by a refused one.
    EXPECT_EQ(g.uploadedImages.size(), before + 1);
    WebGPU::releaseImage(wide);
    EXPECT_EQ(g.uploadedImages.size(), before);

    float width = 7.0f;
    float height = 7.0f;
    // One name is a shader, not an image, and the other is no sheet at all. Both give null, and
    // width and height are written only on success, so they keep the 7 set above.
    EXPECT_EQ(WebGPU::decodeAndUploadResourceImage("wgpu_imgui.fs_main.spv", width, height), nullptr);
    EXPECT_EQ(WebGPU::decodeAndUploadResourceImage("no_such_sheet.png", width, height), nullptr);
    EXPECT_EQ(width, 7.0f);
    QvGpuTextureView sheet = WebGPU::uploadImageRGBA8(pixels.data(), 65, 2, "sheet");
    auto& icons = QvGlobals->ctx().emplace<_QvTextures>();
    // The 3 differs from the 7 passed in for the missing sheet, so the last check can tell a size
    // left alone from one copied over.
    icons.Icon2x.size = {3.0f, 3.0f};
    // The first sheet is installed with its size; the second is null, so both records get the
    // dummy view in its place and there is still something to bind.
    WebGPU::installIconAtlases(sheet, 65.0f, 2.0f, nullptr, width, height);
    const auto& textures = QvGlobals->ctx().get<Util2D::Textures>();
    EXPECT_EQ(icons.Icon1x.handle, std::uint64_t(reinterpret_cast<std::uintptr_t>(sheet)));
    EXPECT_EQ(icons.Icon1x.size[0], 65.0f);
    EXPECT_EQ(textures.atlases[0].texture, static_cast<void*>(sheet));
    EXPECT_EQ(icons.Icon2x.handle, std::uint64_t(reinterpret_cast<std::uintptr_t>(g.dummy.view)));
    EXPECT_EQ(textures.atlases[1].texture, static_cast<void*>(g.dummy.view));
    EXPECT_EQ(icons.Icon2x.size[0], 3.0f) << "the size of a missing sheet is left alone";
}

} // namespace

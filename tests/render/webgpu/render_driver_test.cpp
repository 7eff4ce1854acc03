// The window render driver on a headless device: a window with one viewport and the scripts' hooks, on-demand
// skipping of an unchanged viewport, the damage check, the skip path, the post-render event and the self-test.
#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "python/python_system.h"
#include "records/camera.h"
#include "records/core_event_records.h"
#include "records/debug_drawable.h"
#include "records/manipulator_records.h"
#include "records/render_records.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "render/frame_preparation.h"
#include "render/render_backend.h"
#include "render/renderer5d.h"
#include "render/viewport_fn.h"
#include "render/webgpu/capture.h"
#include "render/window_fn.h"
#include "scene/components/name.h"
#include "scene/context.h"
#include "scene/creation.h"
#include "scene/host/option_cache.h"
#include "scene/modes.h"
#include "scene/removal.h"
#include "ui/renderer2d.h"

#include "gpu_backend_fixture.h"
#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <quorvel/types.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Drives the window renderer through whole frames and observes it from outside: return codes, the
// scene render counter, captured log lines, the list written by the Python hooks, and pixels. The
// fixture starts the driver, builds a window with one camera and viewport, and stops the driver
// again, while individual tests spoil or change one condition and compare counts before and after.
// Driver, options, mode and script state are global, so what a test changes has to be put back or
// rebuilt. The last test needs no device and checks the image comparison on plain byte arrays.
QV_TEST_START_CORE();

using namespace Quorvel;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Counts delivered events, not frames. The fixture does not reset it, so a test that reads it sets
// it to zero first.
int postRenders = 0;
void countPostRender(QvPostRenderEvent&) {
    ++postRenders;
}

// Owns the driver's start and stop around each test. `window` doubles as the sign that set-up got
// far enough for the driver-specific clean-up to be needed.
class RenderDriverTest : public QvTest::GpuBackendTest {
protected:
    void SetUp() override {
        QvTest::GpuBackendTest::SetUp();
        // On a skip `window` stays QvNull, and TearDown then leaves the driver, the manipulator
        // and the mode alone.
        if (IsSkipped())
            return;
        ASSERT_EQ(Renderer5D::init(nullptr), kSuccess);
        // The hooks run and no current scene is submitted while the manipulator is off outside playback.
        QvGlobals->ctx().get<QvManipulator>().active = false;
        // The mode is global, so the previous one is kept here for TearDown to put back.
        mode = Scene::getMode();
        Scene::setMode(kAnimateMode);
        camera = makeCamera(Math::Matrix4d::translation({0, 0, 10}));
        window = Scene::create(kWindow, "driverWindow", QvNull);
        QvWindowFn{window}.setSize({kWidth, kHeight});
        viewport = addViewport();
        QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvPostRenderEvent>().connect<&countPostRender>();
        // The hooks record their own calls in the script global `calls`, which later python()
        // checks can read. A test that defines draw() again replaces only that hook; update()
        // keeps recording.
        ASSERT_EQ(PythonSystem::exec("calls = []\n"
                                     "def update():\n    calls.append('update')\n"
                                     "def draw():\n    calls.append('draw')\n"),
                  kSuccess);
    }

    void TearDown() override {
        if (window != QvNull) {
            // The listener is removed and both driver switches are turned off before the driver
            // stops, so neither the on-demand nor the damage-check setting of one test decides how
            // the next one renders.
            QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvPostRenderEvent>().disconnect<&countPostRender>();
            Renderer5D::setOnDemand(false);
            Renderer5D::setDamageCheck(false);
            Renderer5D::destroy();
            QvGlobals->ctx().get<QvManipulator>().active = true;
            Scene::setMode(mode);
        }
        QvTest::GpuBackendTest::TearDown();
    }

    QvEntity addViewport() {
        // Asks for the index just past the existing viewports, so the first call requests viewport
        // 0 and the second requests viewport 1.
        const QvEntity v = QvWindowFn{window}.getViewport(int(QvWindowFn{window}.viewports().size()));
        auto& view = QvGlobals->get<QvViewportComponent>(v);
        view.camera = camera;
        view.tonemap = 3;
        return v;
    }

    // A failed Python assert raises, which makes exec return something other than kSuccess, so an
    // assertion inside the script becomes a false result here.
    static bool python(const std::string& check) { return PythonSystem::exec(check) == kSuccess; }
    // The counter runs on across frames and tests, so tests compare it with a value read earlier
    // and not with a fixed number.
    static std::uint64_t renders() { return Renderer3D::Backend::sceneRenderCount(); }

    QvEntity camera{QvNull};
    QvEntity window{QvNull};
    QvEntity viewport{QvNull};
    QvMode mode{kNoMode};
};

// Checks one complete frame from the outside, then the delivery of its event.
TEST_F(RenderDriverTest, AWindowFrameRunsBothHooksRendersItsViewportAndEndsTheFrame) {
    QvTest::LogCapture log;
    const std::uint64_t before = renders();
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess) << log.lines.str();
    EXPECT_EQ(renders(), before + 1);
    // The list comparison checks the order as well as the number of calls: update() has to run
    // once, before draw().
    EXPECT_TRUE(python("assert calls == ['update', 'draw'], calls")) << log.lines.str() << log.warnings.str();
    EXPECT_EQ(Renderer5D::currentWindow(), QvNull);
    EXPECT_EQ(Renderer5D::lastWindow(), window);
    EXPECT_EQ(Scene::getContextState() & kRendering, 0u);
    EXPECT_EQ(QvGlobals->get<QvViewportRenderComponent>(viewport).size, (Math::Vector2i{kWidth, kHeight}));

    // The post-render event waits for the next flush, once for any number of frames.
    postRenders = 0;
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
    EXPECT_EQ(postRenders, 0);
    EXPECT_EQ(Renderer5D::flushDeferred(), kSuccess);
    EXPECT_EQ(postRenders, 1);
    EXPECT_EQ(Renderer5D::flushDeferred(), kSuccess);
    EXPECT_EQ(postRenders, 1) << "no frame was rendered since";
}

TEST_F(RenderDriverTest, EachRenderedFrameAddsTheTimeSinceTheLastOneToTheRenderClock) {
    auto& time = QvGlobals->ctx().get<QvApplicationStateComponent>();
    // Both clocks start at zero, so the accumulated time must equal the current time after every
    // step.
    time.lastRenderTime = time.renderAccumulatedTime = 0.0;
    struct Step {
        double now;
        double last;
        double accumulated;
    };
    // The differences added are 1.5, 0.5, 0 and -1.5. A repeated time adds nothing, and a clock
    // that moves back lowers the sum from 2.0 to 0.5 because negative differences are not clamped.
    // The values are exact in binary, which allows the plain equality checks.
    for (const Step& step : {Step{1.5, 1.5, 1.5}, Step{2.0, 2.0, 2.0}, Step{2.0, 2.0, 2.0}, Step{0.5, 0.5, 0.5}}) {
        time.currentTime = step.now;
        ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
        EXPECT_EQ(time.lastRenderTime, step.last);
        EXPECT_EQ(time.renderAccumulatedTime, step.accumulated) << "at " << step.now;
    }
}

TEST_F(RenderDriverTest, AScriptsGuiButtonIsDrawnOverTheScene) {
    QvGlobals->ctx().get<QvOptionCache>().drawBackground = false;
    // All three button colours are set to the same opaque green, so the result does not depend on
    // whether the button counts as hovered or pressed. The GUI window has neither decoration nor
    // background, which leaves the scene visible around the button.
    ASSERT_TRUE(
        python("import imgui\n"
               "def draw():\n"
               "    imgui.SetNextWindowPos(imgui.ImVec2(0, 0))\n"
               "    imgui.SetNextWindowSize(imgui.ImVec2(64, 48))\n"
               "    imgui.Begin('hud', None, imgui.ImGuiWindowFlags_NoDecoration | "
               "imgui.ImGuiWindowFlags_NoBackground)\n"
               "    imgui.SetCursorPos(imgui.ImVec2(8, 8))\n"
               "    for slot in (imgui.ImGuiCol_Button, imgui.ImGuiCol_ButtonHovered, imgui.ImGuiCol_ButtonActive):\n"
               "        imgui.PushStyleColor(slot, 0xFF00FF00)\n"
               "    imgui.Button('##ok', imgui.ImVec2(32, 16))\n"
               "    imgui.PopStyleColor(3)\n"
               "    imgui.End()\n"));
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
    const QvImageCapture frame = Renderer3D::WebGPU::captureSceneTexture();
    ASSERT_TRUE(frame.isValid());
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    // The captured rows are read without padding: at a width of 64, pixel (8, 8) starts at byte (8
    // * 64 + 8) * 4 = 2080.
    const auto at = [&](int x, int y) { return &frame.bytes.at((std::size_t(y) * std::size_t(frame.width) + x) * 4); };
    int green = 0;
    // Position (8, 8) and size 32 x 16 cover x 8 to 39 and y 8 to 23, which is 512 pixels. Each
    // must be nearly pure green, with a few levels of tolerance per channel.
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 40; ++x)
            green += at(x, y)[1] > 247 && at(x, y)[0] < 8 && at(x, y)[2] < 8 ? 1 : 0;
    EXPECT_EQ(green, 32 * 16) << "the button covers its rectangle";
    // This point is inside the GUI window but right of and below the button, so green here would
    // mean the button or the window had spilled over the scene.
    const std::uint8_t* beside = at(52, 40);
    EXPECT_FALSE(beside[1] > 247 && beside[0] < 8) << "the scene shows beside it";
}

// A broken draw() must neither fail the frame nor leave GUI state behind that stops the following
// one.
TEST_F(RenderDriverTest, AScriptThatRaisesOrLeavesAWindowOpenCostsNoFrame) {
    const struct {
        const char* name;
        const char* draw;
    } cases[] = {
        {"raises", "def draw():\n    calls.append('draw')\n    raise RuntimeError('from draw')\n"},
        {"unbalanced Begin", "import imgui\ndef draw():\n    calls.append('draw')\n    imgui.Begin('Left open')\n"},
        {"unbalanced child", "import imgui\ndef draw():\n    calls.append('draw')\n    imgui.Begin('Outer')\n"
                             "    imgui.BeginChild('Inner')\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record and replaces draw(). Each version notes its call before it goes wrong,
        // so the call list still proves that the hook ran.
        ASSERT_TRUE(python(std::string("calls = []\n") + c.draw));
        const std::uint64_t before = renders();
        EXPECT_EQ(Renderer5D::renderWindow(window), kSuccess);
        EXPECT_EQ(Renderer5D::renderWindow(window), kSuccess) << "the next frame is drawn too";
        EXPECT_EQ(renders(), before + 2);
        // Two frames must give update, draw, update, draw: the failure in the first frame's draw()
        // must not disable either hook for the second.
        EXPECT_TRUE(python("assert calls == ['update', 'draw'] * 2, calls"));
        EXPECT_EQ(Scene::getContextState() & kRendering, 0u);
    }
}

TEST_F(RenderDriverTest, OnDemandSkipsAnUnchangedSingleViewportUntilSomethingChanges) {
    Renderer5D::setOnDemand(true);
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
    // The first frame has nothing to compare with and renders. The count is taken after it, so the
    // second frame must leave it unchanged.
    const std::uint64_t first = renders();
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess) << "the GUI frame is still drawn";
    EXPECT_EQ(renders(), first) << "unchanged: no 3D render";

    // Each row makes one kind of change that has to cause a new 3D render. The changes are not
    // undone, so each row starts from the state the previous one left, already rendered and found
    // unchanged.
    const struct {
        const char* name;
        void (*change)(QvEntity camera, QvEntity viewport);
    } changes[] = {
        {"option write",
         [](QvEntity, QvEntity) { QvGlobals->ctx().get<Ecs::Dispatcher>().trigger(QvOptionSetEvent{}); }},
        {"camera moved",
         [](QvEntity camera, QvEntity) {
             QvGlobals->get<QvCameraComponent>(camera).viewMatrix = Math::Matrix4d::translation({0, 0, -11});
         }},
        {"viewport setting", [](QvEntity, QvEntity v) { QvGlobals->get<QvViewportComponent>(v).exposure = 2.0; }},
        {"interface invalidated",
         [](QvEntity, QvEntity) { QvGlobals->ctx().get<QvUiInvalidation>().bump(QvUiChange::Selection); }},
        {"another scene image rendered", [](QvEntity, QvEntity v) { Renderer3D::Backend::renderFrame(v); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change(camera, viewport);
        // Read after the change, because the last row renders a scene image itself and that render
        // must not count as the window's.
        const std::uint64_t before = renders();
        ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
        EXPECT_EQ(renders(), before + 1);
        // The second frame shows that the change was consumed: one change costs one render, not a
        // render in every later frame.
        ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
        EXPECT_EQ(renders(), before + 1) << "unchanged again";
    }

    // The test needs exactly one viewport: with two, both render every frame.
    addViewport();
    const std::uint64_t before = renders();
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
    // Two frames with two viewports each make four renders, although nothing changed between the
    // frames.
    EXPECT_EQ(renders(), before + 4);
}

TEST_F(RenderDriverTest, TheDamageCheckWarnsOfAnImageThatChangedBehindAnUnchangedSignature) {
    // Both switches are needed here: on-demand mode decides that a viewport is unchanged, and the
    // damage check tests that decision against the image.
    Renderer5D::setOnDemand(true);
    Renderer5D::setDamageCheck(true);
    auto& options = QvGlobals->ctx().get<QvOptionCache>();
    const bool background = options.drawBackground;
    QvTest::LogCapture log;
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
    // The first frame supplies the image and the second is compared with it. No warning may appear
    // while the two match.
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
    EXPECT_FALSE(log.logged("Viewport damage")) << "identical images";

    // Written behind the renderer's back: no option event.
    options.drawBackground = !background;
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
    // Put back as soon as the frame is drawn, so the flipped background does not outlast the frame
    // that needed it.
    options.drawBackground = background;
    EXPECT_TRUE(log.logged("Viewport damage: the scene changed without telling the renderer, ")) << log.lines.str();
    EXPECT_TRUE(log.logged(" of 64x48")) << log.lines.str();

    // Switching the check discards the stored images: the next frame compares nothing.
    log.clear();
    Renderer5D::setDamageCheck(false);
    Renderer5D::setDamageCheck(true);
    options.drawBackground = !background;
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
    options.drawBackground = background;
    EXPECT_FALSE(log.logged("Viewport damage")) << log.lines.str();
}

// Two ways of making the viewport unrenderable are tried on the fixture's window, and a second,
// permanently spoilt window checks that the log is armed again.
TEST_F(RenderDriverTest, ASkippedWindowEndsItsFrameWithoutTheGuiAndLogsOnceUntilAWindowCompletes) {
    const struct {
        const char* name;
        void (*spoil)(QvEntity window, QvEntity viewport);
        const char* reason;
    } cases[] = {
        {"no size",
         [](QvEntity w, QvEntity) {
             // Only the width becomes zero, which is enough to refuse the viewport. The expected
             // text therefore stops after "size 0x".
             QvWindowFn{w}.setSize({0, kHeight});
         },
         "not renderable (camera valid: true, size 0x"},
        {"camera deleted",
         [](QvEntity, QvEntity v) {
             // Creating and destroying an entity gives a handle that is not QvNull but no longer
             // valid, as a viewport holds after its camera was deleted. This differs from the
             // spoilt window below, whose camera is QvNull.
             const QvEntity gone = QvGlobals->create();
             QvGlobals->destroy(gone);
             QvGlobals->get<QvViewportComponent>(v).camera = gone;
         },
         "not renderable (camera valid: false, size 64x48)"},
    };
    // A second window whose viewport never has a camera.
    const QvEntity spoilt = Scene::create(kWindow, "spoiltWindow", QvNull);
    QvWindowFn{spoilt}.setSize({kWidth, kHeight});
    QvGlobals->get<QvViewportComponent>(QvWindowFn{spoilt}.getViewport(0)).camera = QvNull;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved before the row spoils the viewport, since the second row overwrites the camera and
        // the window must render again afterwards.
        const QvEntity keptCamera = QvGlobals->get<QvViewportComponent>(viewport).camera;
        c.spoil(window, viewport);
        QvTest::LogCapture log;
        postRenders = 0;
        const std::uint64_t before = renders();
        EXPECT_EQ(Renderer5D::renderWindow(window), kFailure);
        EXPECT_EQ(Renderer5D::renderWindow(window), kFailure);
        EXPECT_EQ(renders(), before);
        // Two refused frames give one line, so a window that stays unrenderable does not fill the
        // log.
        EXPECT_EQ(log.count("renderWindow: skipping ImGui and the present, viewport"), 1u) << log.lines.str();
        EXPECT_TRUE(log.logged(c.reason)) << log.lines.str();
        EXPECT_EQ(Scene::getContextState() & kRendering, 0u);
        EXPECT_EQ(Renderer5D::currentWindow(), QvNull);
        // Both refused frames still ended properly, and the one flush delivers a single event for
        // them.
        Renderer5D::flushDeferred();
        EXPECT_EQ(postRenders, 1) << "the frame was ended";

        QvWindowFn{window}.setSize({kWidth, kHeight});
        QvGlobals->get<QvViewportComponent>(viewport).camera = keptCamera;
        // This completed window arms the message again; without it the spoilt window's first
        // refusal would stay silent and the count below would be 0.
        EXPECT_EQ(Renderer5D::renderWindow(window), kSuccess);
        log.clear();
        EXPECT_EQ(Renderer5D::renderWindow(spoilt), kFailure);
        EXPECT_EQ(Renderer5D::renderWindow(spoilt), kFailure);
        EXPECT_EQ(log.count("renderWindow: skipping ImGui"), 1u) << "logged again after a completed window";
        // Completes once more so that the next row also starts with the message armed.
        EXPECT_EQ(Renderer5D::renderWindow(window), kSuccess);
    }
}

// A refusal at the very start of a frame has to undo the rendering flag and the current window, or
// the next frame would start from stale state.
TEST_F(RenderDriverTest, AFrameThatCannotBeginFailsAndLeavesNoStaleState) {
    // A GUI frame already open makes the 2D layer refuse to begin another.
    ASSERT_EQ(Renderer2D::beginDrawable(), kSuccess);
    EXPECT_EQ(Renderer5D::renderWindow(window), kFailure);
    EXPECT_EQ(Scene::getContextState() & kRendering, 0u);
    EXPECT_EQ(Renderer5D::currentWindow(), QvNull);
    // Closes the GUI frame opened by the test. Only then can the driver begin its own again.
    EXPECT_EQ(Renderer2D::renderFrame(), kSuccess);
    EXPECT_EQ(Renderer5D::renderWindow(window), kSuccess) << "the next frame is drawn";
}

// A window with nothing to show reports kFailure, yet its frame is closed and its post-render
// event is still delivered.
TEST_F(RenderDriverTest, AWindowWithoutAVisibleViewportEndsItsFrame) {
    const QvEntity empty = Scene::create(kWindow, "emptyWindow", QvNull);
    QvWindowFn{empty}.setSize({kWidth, kHeight});
    postRenders = 0;
    EXPECT_EQ(Renderer5D::renderWindow(empty), kFailure);
    EXPECT_EQ(Renderer5D::currentWindow(), QvNull);
    EXPECT_EQ(Scene::getContextState() & kRendering, 0u);
    Renderer5D::flushDeferred();
    EXPECT_EQ(postRenders, 1);
}

// Finds the self-test's entities by name, so it also sees any duplicates that a second placement
// would make.
std::vector<QvEntity> testItems() {
    std::vector<QvEntity> found;
    QvGlobals->view<QvNameComponent>().each([&](QvEntity entity, const QvNameComponent& name) {
        if (name.value == "qvTestItem")
            found.push_back(entity);
    });
    return found;
}

// The placement is remembered for the whole process, beyond a restart of the driver. An earlier
// renderTest() call in the same process would therefore leave nothing to find here.
TEST_F(RenderDriverTest, TheSelfTestPlacesItsEntityOncePerProcess) {
    ASSERT_TRUE(testItems().empty());
    ASSERT_EQ(Renderer5D::renderWindow(window), kSuccess);
    // Inside a window's frame both layers draw; outside one the 2D layer's part is left out.
    ASSERT_EQ(Renderer5D::renderBegin(), kSuccess);
    EXPECT_EQ(Renderer5D::renderTest(), kSuccess);
    EXPECT_EQ(Renderer2D::renderFrame(), kSuccess);
    EXPECT_EQ(Renderer5D::renderEnd(), kSuccess);
    const std::vector<QvEntity> made = testItems();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(QvGlobals->all_of<QvDebugDrawableComponent>(made[0]));
    EXPECT_EQ(QvGlobals->get<QvScaleComponent>(made[0]).value, (Math::Vector3d{10, 10, 10}));
    // Called with no frame open. It must succeed without the 2D part and must not add a second
    // entity.
    EXPECT_EQ(Renderer5D::renderTest(), kSuccess);
    EXPECT_EQ(testItems().size(), 1u);

    // Stopping the driver removes the entity. After the restart renderTest() still succeeds but
    // places nothing, because the once-per-process mark survives destroy().
    Renderer5D::destroy();
    EXPECT_TRUE(testItems().empty());
    ASSERT_EQ(Renderer5D::init(nullptr), kSuccess);
    EXPECT_EQ(Renderer5D::init(nullptr), kFailure) << "a second start is refused";
    EXPECT_EQ(Renderer5D::renderTest(), kSuccess);
    EXPECT_TRUE(testItems().empty());
}

} // namespace

namespace {

TEST_F(RenderDriverTest, AFailed3DStartKeepsTheDriverRefusingUntilDestroyStopsIt) {
    // The fixture has already started the driver, and a second start would be refused for that
    // reason alone, so it is stopped first.
    Renderer5D::destroy();
    auto& render = QvGlobals->ctx().get<QvRenderStateComponent>();
    const QvRenderApi api = render.api;
    // This value makes the 3D layer's start fail after the 2D layer has come up. The real one
    // returns right after the attempt, so the second refusal below cannot be blamed on the API
    // setting.
    render.api = kWebGL2;
    QvTest::LogCapture log;
    EXPECT_EQ(Renderer5D::init(nullptr), kFailure);
    render.api = api;
    EXPECT_TRUE(log.logged("Renderer3D::init() failed: ")) << log.lines.str();
    EXPECT_EQ(Renderer5D::init(nullptr), kFailure) << "the 2D layer is still up";
    // destroy() also works on a half-started driver and clears the way for a full start. The
    // window outlives it and renders again.
    EXPECT_EQ(Renderer5D::destroy(), kSuccess);
    EXPECT_EQ(Renderer5D::init(nullptr), kSuccess);
    EXPECT_EQ(Renderer5D::renderWindow(window), kSuccess);
}

} // namespace

namespace {

// Covers the threshold, the sign of the change, the alpha channel and the bounding box with one
// changed pixel per row, then a box spanning two pixels.
TEST(RenderDriverDamage, PixelsCountWhenAColourChannelMovesByMoreThanEight) {
    constexpr int w = 5;
    constexpr int h = 4;
    // Every byte is 100, so all the deltas used fit a byte: 109, 91, 108 and 200.
    const std::vector<std::uint8_t> image(std::size_t(w * h * 4), 100);
    const struct {
        const char* name;
        int x, y, channel, delta;
        // Holds the count, the largest difference, then minX, minY, maxX and maxY, all inclusive.
        // With no counted pixel the box stays inverted, with its minimum at (w, h) and its maximum
        // at (-1, -1), and the largest difference stays 0 even though a channel moved by 8.
        Renderer5D::Damage expected;
    } cases[] = {
        {"one pixel by 9", 3, 2, 1, 9, {1, 9, 3, 2, 3, 2}},
        {"downwards by 9", 0, 0, 0, -9, {1, 9, 0, 0, 0, 0}},
        {"one pixel by 8", 3, 2, 2, 8, {0, 0, w, h, -1, -1}},
        {"alpha only", 1, 1, 3, 100, {0, 0, w, h, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> changed = image;
        // For the first row this is byte (2 * 5 + 3) * 4 + 1 = 53, the green channel of pixel (3,
        // 2).
        changed[(std::size_t(c.y) * w + std::size_t(c.x)) * 4 + std::size_t(c.channel)] = std::uint8_t(100 + c.delta);
        const Renderer5D::Damage d = Renderer5D::damageBetween(image, changed, w, h);
        EXPECT_EQ(d.count, c.expected.count);
        EXPECT_EQ(d.largest, c.expected.largest);
        EXPECT_EQ((std::array<int, 4>{d.minX, d.minY, d.maxX, d.maxY}),
                  (std::array<int, 4>{c.expected.minX, c.expected.minY, c.expected.maxX, c.expected.maxY}));
    }
    // Two pixels far apart give the box around both.
    std::vector<std::uint8_t> two = image;
    // Pixel (4, 0) loses 100 in red and pixel (1, 3) gains 155 in blue. The largest difference is
    // thus 155, and the box runs from (1, 0) to (4, 3) although neither pixel sits on its minimum
    // corner.
    two[(0 * w + 4) * 4] = 0;
    two[(3 * w + 1) * 4 + 2] = 255;
    const Renderer5D::Damage d = Renderer5D::damageBetween(image, two, w, h);
    EXPECT_EQ(d.count, 2u);
    EXPECT_EQ(d.largest, 155);
    EXPECT_EQ((std::array<int, 4>{d.minX, d.minY, d.maxX, d.maxY}), (std::array<int, 4>{1, 0, 4, 3}));
}

} // namespace

// The 2D layer: a start-up that finds a font missing changes nothing; after init the two contexts share one atlas
// holding the twelve interface fonts at their sizes, the icon tables carry their grids, frames of one context leave
// the other's windows alone, the caret blink asks for the next frame, an unbalanced script frame still ends, and the
// fonts are reached by name from C++ and from Python.
#include "foundation/frame_requests.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "records/core_event_records.h"
#include "records/debug_drawable.h"
#include "records/render_records.h"
#include "records/texture_records.h"
#include "records/transform_records.h"
#include "scene/components/name.h"
#include "ui/renderer2d.h"
#include "ui/util2d.h"

#include "qvtest/core.h"

#include <quorvel/python.h>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace {

using namespace Quorvel;

// The tests form one sequence and rely on running in the order written: the first two need the
// layer not yet made, the third makes it, those after it use its two contexts, and the last takes
// it down. Most frames go through the Frame helper, which selects a context, begins the frame and,
// on leaving the block, ends it and selects the interface context again. Frame requests and the
// current context are shared state, so the tests empty the first before measuring and restore the
// second.
QV_TEST_START_CORE();

// Global because the listener is a free function, connected by its address, and has no object to
// count in.
int gInitialised = 0;
void countInitialised(QvRendererInitialisedEvent&) {
    ++gInitialised;
}

// Looks in the given context's own window list and not in the current context, so both can be
// asked whichever is selected. Gives null when no window has the name.
ImGuiWindow* windowIn(ImGuiContext* context, const char* name) {
    for (ImGuiWindow* window : context->Windows)
        if (std::string(window->Name) == name)
            return window;
    return nullptr;
}

// The layer's frame in the given context, closed however the test ends.
class Frame {
public:
    // The context is selected first because beginning a frame acts on the current one. The window
    // size is set before that, so the frame has an area to lay windows out in.
    explicit Frame(Renderer2D::Context context) {
        Renderer2D::useContext(context);
        auto& render = QvGlobals->ctx().get<QvRenderStateComponent>();
        render.windowWidth = 640;
        render.windowHeight = 480;
        // Kept so that the destructor ends only a frame that this object began.
        begun_ = Renderer2D::beginDrawable() == kSuccess;
    }
    // The frame is ended while its own context is still selected; only then does the interface
    // context become current again.
    ~Frame() {
        if (begun_)
            Renderer2D::renderFrame();
        Renderer2D::useContext(Renderer2D::kUI);
    }
    bool begun() const { return begun_; }

private:
    bool begun_{false};
};

TEST(Renderer2D, WithoutAContextNoFrameBeginsAndNothingIsRequested) {
    // Held so that it can be put back at the end: the next test expects the start-up context to be
    // current.
    ImGuiContext* startUp = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(nullptr);
    // Taking the requests also empties them, so the check below sees only what these calls asked
    // for.
    FrameRequests::take();
    EXPECT_EQ(Renderer2D::beginDrawable(), kFailure);
    EXPECT_EQ(Renderer2D::renderFrame(), kFailure);
    // Unlike the two calls before it, this one reports success with no context, but it must not
    // ask for a frame either.
    EXPECT_EQ(Renderer2D::endDrawable(), kSuccess);
    EXPECT_FALSE(FrameRequests::take().requested);
    EXPECT_EQ(Renderer2D::destroy(), kFailure) << "nothing made yet";
    ImGui::SetCurrentContext(startUp);
}

TEST(Renderer2D, AFontMissingFromTheResourcesLeavesEverythingAsItWas) {
    ImGuiContext* startUp = ImGui::GetCurrentContext();
    ASSERT_NE(startUp, nullptr);
    // The shaders' group alone: no font in it.
    QvResource shadersOnly("data_shaders");
    // The resources are swapped out just around the call and swapped back before the checks, so
    // the later init finds its fonts.
    std::swap(QvGlobals->ctx().get<QvResource>(), shadersOnly);
    EXPECT_EQ(Renderer2D::init(nullptr), kFailure);
    std::swap(QvGlobals->ctx().get<QvResource>(), shadersOnly);
    EXPECT_EQ(ImGui::GetCurrentContext(), startUp) << "the start-up context is kept";
    EXPECT_EQ(Renderer2D::uiContext(), nullptr);
    EXPECT_EQ(Renderer2D::overlayContext(), nullptr);
}

TEST(Renderer2D, InitMakesTwoContextsOnOneAtlasWithTheInterfaceFonts) {
    auto& events = QvGlobals->ctx().get<Ecs::Dispatcher>();
    // Connected before init because the event is sent during that call, and disconnected after it
    // so the count stays tied to this one run.
    events.sink<QvRendererInitialisedEvent>().connect<&countInitialised>();
    ASSERT_EQ(Renderer2D::init(nullptr), kSuccess);
    events.sink<QvRendererInitialisedEvent>().disconnect<&countInitialised>();
    EXPECT_EQ(gInitialised, 1);
    EXPECT_EQ(Renderer2D::init(nullptr), kFailure) << "once only";

    ImGuiContext* ui = Renderer2D::uiContext();
    ImGuiContext* overlay = Renderer2D::overlayContext();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(ui, overlay);
    EXPECT_EQ(ImGui::GetCurrentContext(), ui);
    // The same pointer in both contexts, so a font from the table can be used in either.
    EXPECT_EQ(ui->IO.Fonts, overlay->IO.Fonts);
    EXPECT_TRUE(ui->IO.Fonts->IsBuilt());

    const auto& table = QvGlobals->ctx().get<Util2D::Fonts>();
    // The slot is the place in the font table, the order the place in the atlas, and the two
    // differ: slot 0 joined fifth, at index 4. Slot 9 joined first, at index 0, and the GUI takes
    // the first font of an atlas as its default unless told otherwise.
    const struct {
        std::size_t slot;
        float size;
        // Where it joined the atlas.
        int order;
    } slots[] = {
        {0, 15.0f, 4},  {1, 20.0f, 5}, {2, 15.0f, 6}, {3, 20.0f, 7}, {4, 12.0f, 9},  {5, 15.0f, 10},
        {6, 15.0f, 11}, {7, 15.0f, 8}, {8, 18.0f, 3}, {9, 13.5f, 0}, {10, 13.5f, 1}, {11, 13.5f, 2},
    };
    const ImFontAtlas& atlas = *ui->IO.Fonts;
    // A hard stop, as the loop indexes the atlas with orders up to 11.
    ASSERT_EQ(atlas.Fonts.Size, 12);
    for (const auto& c : slots) {
        SCOPED_TRACE(c.slot);
        ASSERT_NE(table.fonts[c.slot], nullptr);
        EXPECT_FLOAT_EQ(table.fonts[c.slot]->FontSize, c.size);
        EXPECT_EQ(atlas.Fonts[c.order], table.fonts[c.slot]);
        // Printable ASCII alone has 95 characters, so a face that failed to load would fall short
        // of this.
        EXPECT_GT(table.fonts[c.slot]->Glyphs.Size, 90) << "the face rasterised";
    }
    // Slot 9 is drawn a little stronger than its outline gives, while slot 4 keeps the plain
    // factor of 1.
    EXPECT_FLOAT_EQ(table.fonts[9]->ConfigData->RasterizerMultiply, 1.1f);
    EXPECT_FLOAT_EQ(table.fonts[4]->ConfigData->RasterizerMultiply, 1.0f);
    EXPECT_EQ(table.fonts[0]->ConfigData->OversampleH, 3);

    // The current font can be asked for only inside a frame. Before any push it is the default
    // one.
    Frame frame(Renderer2D::kUI);
    ASSERT_TRUE(frame.begun());
    EXPECT_EQ(ImGui::GetFont(), table.fonts[9]) << "InterDisplay Regular is the default font";
}

TEST(Renderer2D, TheIconTablesCarryTheirGridsAndNoTexturesYet) {
    const auto& atlases = QvGlobals->ctx().get<Util2D::Textures>().atlases;
    const auto& backend = QvGlobals->ctx().get<_QvTextures>();
    // Each grid is kept twice, in the layer's table and in the backend's record, and both must
    // agree. The cell doubles from 21 to 42 for the larger sheet, but the offsets do not simply
    // double: 3 and 8 become 25 and 35.
    const struct {
        const Util2D::TextureAtlas& atlas;
        const _QvTextureAtlas& record;
        float cell, x, y;
    } cases[] = {{atlases[0], backend.Icon1x, 21.0f, 3.0f, 8.0f}, {atlases[1], backend.Icon2x, 42.0f, 25.0f, 35.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(c.atlas.cellWidth, c.cell);
        EXPECT_EQ(c.atlas.cellHeight, c.cell);
        EXPECT_EQ(c.atlas.offsetX, c.x);
        EXPECT_EQ(c.atlas.offsetY, c.y);
        EXPECT_EQ(c.atlas.texture, nullptr);
        EXPECT_EQ(c.record.handle, 0u);
        EXPECT_EQ(c.record.cellSize, (Math::Vector2f{c.cell, c.cell}));
        EXPECT_EQ(c.record.padding, (Math::Vector2f{c.x, c.y}));
        EXPECT_EQ(c.record.size, (Math::Vector2f{1.0f, 1.0f})) << "what the loader gives under WebGPU";
    }
    // The tables hold no texture yet, but the image files they will need must already be among the
    // resources.
    for (const char* sheet : {"icons_96dpi.png", "icons_192dpi.png"})
        EXPECT_TRUE(Resources::hasFile(QvGlobals->ctx().get<QvResource>(), sheet)) << sheet;
}

TEST(Renderer2D, FramesOfOneContextLeaveTheOthersWindowsAlone) {
    ImGuiContext* ui = Renderer2D::uiContext();
    ImGuiContext* overlay = Renderer2D::overlayContext();
    // Taken before any frame of this test, since earlier tests have already moved both counters.
    const std::int32_t atlasFrame = Renderer2D::sharedAtlasFrame();
    const int uiFrames = ui->FrameCount;
    {
        // The block ends this frame before the next one begins in the other context.
        Frame frame(Renderer2D::kOverlay);
        ASSERT_TRUE(frame.begun());
        EXPECT_TRUE(overlay->WithinFrameScope);
        EXPECT_FALSE(ui->WithinFrameScope) << "the UI context's frame state is untouched";
        ImGui::Begin("only in the overlay");
        ImGui::End();
    }
    {
        Frame frame(Renderer2D::kUI);
        ASSERT_TRUE(frame.begun());
        EXPECT_FALSE(overlay->WithinFrameScope);
        ImGui::Begin("only in the interface");
        ImGui::End();
    }
    // One frame ran in each context: the shared count rises by two, the interface's own count by
    // one.
    EXPECT_EQ(Renderer2D::sharedAtlasFrame(), atlasFrame + 2) << "one count over both contexts";
    EXPECT_EQ(ui->FrameCount, uiFrames + 1);
    EXPECT_NE(windowIn(overlay, "only in the overlay"), nullptr);
    EXPECT_EQ(windowIn(overlay, "only in the interface"), nullptr);
    EXPECT_NE(windowIn(ui, "only in the interface"), nullptr);
    EXPECT_EQ(windowIn(ui, "only in the overlay"), nullptr);
    EXPECT_EQ(ImGui::GetCurrentContext(), ui);

    // Done without the helper, because the results of a second begin and a second end are what is
    // checked.
    Renderer2D::useContext(Renderer2D::kOverlay);
    EXPECT_EQ(Renderer2D::beginDrawable(), kSuccess);
    EXPECT_EQ(Renderer2D::beginDrawable(), kFailure) << "a frame is open already";
    EXPECT_EQ(Renderer2D::renderFrame(), kSuccess);
    EXPECT_EQ(Renderer2D::renderFrame(), kFailure) << "no frame is open";
    Renderer2D::useContext(Renderer2D::kUI);
}

TEST(Renderer2D, TheCaretBlinkAsksForTheFrameThatShowsOrHidesIt) {
    // The cases fit a caret that is shown for the first 0.8 s of a 1.2 s cycle. At 0.5 it hides in
    // 0.3 s; at 1.0 it is hidden and returns in 0.2 s; 1.3 is 0.1 into the next cycle, so 0.7 s
    // remain. A negative time counts as shown until it reaches 0.8, which gives 0.3 + 0.8 = 1.1.
    const struct {
        float time;
        double delay;
    } cases[] = {{0.5f, 0.3}, {1.0f, 0.2}, {-0.3f, 1.1}, {0.0f, 0.8}, {1.3f, 0.7}, {0.8f, 0.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(Renderer2D::caretBlinkDelay(c.time), c.delay, 1e-6) << c.time;
    EXPECT_GT(Renderer2D::caretBlinkDelay(0.81f), 0.38) << "hidden until the cycle ends";

    // A text field made active by a click, then one frame more with it active.
    const auto field = [&](bool down) {
        Frame frame(Renderer2D::kUI);
        ImGuiIO& io = ImGui::GetIO();
        // The pointer rests over the text field, as the window is placed at the corner with a
        // fixed size.
        io.MousePos = ImVec2{30.0f, 15.0f};
        io.MouseDown[0] = down;
        ImGui::SetNextWindowPos(ImVec2{0.0f, 0.0f});
        ImGui::SetNextWindowSize(ImVec2{300.0f, 100.0f});
        ImGui::Begin("caret", nullptr, ImGuiWindowFlags_NoDecoration);
        char buffer[16] = "abc";
        ImGui::InputText("##field", buffer, sizeof buffer);
        ImGui::End();
        // Drops what was asked so far in the frame. What ending the frame asks for comes later,
        // when the helper is destroyed.
        FrameRequests::take();
    };
    // A click needs the button to go from up to down, so a frame with it up comes first, which
    // also lays the window out. The third frame lets the button go and leaves the field active.
    field(false);
    field(true);
    field(false);
    {
        Frame frame(Renderer2D::kUI);
        ImGui::Begin("caret", nullptr, ImGuiWindowFlags_NoDecoration);
        char buffer[16] = "abc";
        ImGui::InputText("##field", buffer, sizeof buffer);
        ImGui::End();
        // Without an active field no blink would be asked for, so the test stops here if the click
        // missed.
        ASSERT_NE(ImGui::GetCurrentContext()->InputTextState.ID, 0u);
        // Set after the field is drawn, because drawing an active field moves this time on by
        // itself. 0.5 means the caret hides in 0.3 s.
        ImGui::GetCurrentContext()->InputTextState.CursorAnim = 0.5f;
        FrameRequests::take();
    }
    // Read after the block, as the request is made while the frame ends. The tolerance covers a
    // delay slightly above the bare 0.3 s.
    const QvFrameRequestSummary asked = FrameRequests::take();
    ASSERT_EQ(asked.reasons.size(), 1u);
    EXPECT_EQ(asked.reasons[0].first, "text cursor");
    EXPECT_NEAR(asked.delay, 0.31, 0.05);

    // With the field no longer active, an otherwise equal frame must ask for nothing.
    ImGui::ClearActiveID();
    {
        Frame frame(Renderer2D::kUI);
        FrameRequests::take();
    }
    EXPECT_FALSE(FrameRequests::take().requested) << "no active text field, no request";
}

TEST(Renderer2D, FontsByNameInsideAFrame) {
    const auto& table = QvGlobals->ctx().get<Util2D::Fonts>();
    EXPECT_FALSE(Util2D::pushFont("SourceCodePro")) << "outside a frame nothing is pushed";
    Frame frame(Renderer2D::kUI);
    // The font stack may already hold entries inside a frame, so the checks count from this depth.
    const int depth = ImGui::GetCurrentContext()->FontStack.Size;
    // A name that is not found pushes nothing, so the font read is still the default one, and that
    // reads as Unknown. The lower-case row shows that names are matched by exact case.
    const struct {
        const char* name;
        bool pushed;
        const char* reads;
    } cases[] = {{"OpenSans", true, "OpenSans"}, {"OpenSansBoldLarge", true, "OpenSansBoldLarge"},
                 {"RudaBold", true, "RudaBold"}, {"SourceCodePro", true, "SourceCodePro"},
                 {"Unknown", false, "Unknown"},  {"opensans", false, "Unknown"},
                 {"", false, "Unknown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Util2D::pushFont(c.name), c.pushed);
        EXPECT_EQ(ImGui::GetCurrentContext()->FontStack.Size, depth + (c.pushed ? 1 : 0));
        EXPECT_EQ(Util2D::getFont(), c.reads);
        // Popped only when something was pushed; an extra pop would take an entry that belongs to
        // the frame.
        if (c.pushed)
            ImGui::PopFont();
    }
    // These fonts can be pushed by pointer but have no name to report, which is also why the
    // default font in slot 9 reads as Unknown.
    for (std::size_t slot = 8; slot < 12; ++slot) {
        Util2D::pushFont(table.fonts[slot]);
        EXPECT_EQ(Util2D::getFont(), "Unknown") << slot;
        ImGui::PopFont();
    }
}

TEST(Renderer2D, FontsByNameFromPython) {
    // The frame is opened in C++ around the script, since a push outside a frame is refused.
    Frame frame(Renderer2D::kUI);
    ASSERT_EQ(QvExecutePython("import quorvelc\n"
                              "ui = quorvelc.ui\n"
                              "seen = [ui.pushFont('SourceCodePro'), ui.getFont()]\n"
                              "ui.popFont()\n"
                              "seen += [ui.getFont(), ui.pushFont('Unknown'), ui.getFont()]\n"),
              kSuccess)
        << QvPythonGetBuffer();
    // The third entry is read after the pop and the last after a refused push, so both show the
    // default font.
    EXPECT_EQ(QvEvalPython("", "seen"), "[True, 'SourceCodePro', 'Unknown', False, 'Unknown']");
}

TEST(Renderer2D, AFrameAScriptLeftUnbalancedStillEnds) {
    Renderer2D::useContext(Renderer2D::kOverlay);
    ASSERT_EQ(Renderer2D::beginDrawable(), kSuccess);
    // Leaves four things open at once: a window, a child window inside it, a pushed font and a
    // pushed id. Ending the frame has to close them all, or the GUI's stacks would not match.
    EXPECT_EQ(QvExecutePython("import imgui, quorvelc\n"
                              "imgui.Begin('left open')\n"
                              "imgui.BeginChild('child left open', imgui.ImVec2(50, 50))\n"
                              "quorvelc.ui.pushFont('KarlaBold')\n"
                              "imgui.PushID('id left pushed')\n"),
              kSuccess)
        << QvPythonGetBuffer();
    EXPECT_EQ(Renderer2D::renderFrame(), kSuccess);
    EXPECT_EQ(ImGui::GetCurrentContext()->CurrentWindowStack.Size, 0);
    // A second whole frame shows that nothing from the unbalanced one is left behind.
    ASSERT_EQ(Renderer2D::beginDrawable(), kSuccess) << "the next frame begins as usual";
    EXPECT_EQ(Renderer2D::renderFrame(), kSuccess);
    Renderer2D::useContext(Renderer2D::kUI);
}

TEST(Renderer2D, TheSelfTestWindowShowsTheTestEntitysScale) {
    // Runs one frame and returns the number of vertices in the test window. The count is read
    // before the helper ends the frame, while the draw list still belongs to it.
    const auto verticesOfTestWindow = [] {
        Frame frame(Renderer2D::kUI);
        EXPECT_EQ(Renderer2D::renderTest(), kSuccess);
        ImGuiWindow* window = ImGui::FindWindowByName("Test Window");
        EXPECT_NE(window, nullptr);
        EXPECT_EQ(window->SizeFull.x, 320.0f);
        EXPECT_EQ(window->SizeFull.y, 200.0f);
        return window->DrawList->VtxBuffer.Size;
    };
    // The count without an entity is the base. Only the difference is checked, so the window's
    // other contents do not matter as long as they stay the same.
    const int none = verticesOfTestWindow();
    const QvEntity entity = QvRegistry.create();
    QvRegistry.emplace<QvDebugDrawableComponent>(entity);
    QvRegistry.emplace<QvNameComponent>(entity).value = "selfTest";
    // Only x differs from 1, and its two digits against the single one shown without an entity
    // give the extra glyphs.
    QvRegistry.emplace<QvScaleComponent>(entity).absolute = {10.0, 1.0, 1.0};
    const int ten = verticesOfTestWindow();
    QvRegistry.destroy(entity);
    // "0" becomes "10" in the slider and in the text: one more glyph quad each.
    EXPECT_EQ(ten - none, 2 * 4);
}

TEST(Renderer2D, DestroyTakesBothContextsDownOnce) {
    // Has to stay the last test, as those before it use the contexts taken down here.
    EXPECT_EQ(Renderer2D::destroy(), kSuccess);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(Renderer2D::uiContext(), nullptr);
    EXPECT_EQ(Renderer2D::overlayContext(), nullptr);
    // With nothing left to take down, the second call reports failure, just as it did before init.
    EXPECT_EQ(Renderer2D::destroy(), kFailure);
    EXPECT_TRUE(QvGlobals->ctx().contains<Util2D::Fonts>()) << "the tables stay";
    EXPECT_EQ(Renderer2D::beginDrawable(), kFailure);
}

} // namespace

// The GUI platform glue and the pending draw lists: frame time with the idle cap per GUI context, the display size
// and the clipboard from the core, draw lists freed once per frame, the vertex transforms and the two widgets that
// draw into a given list.
#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/render_records.h"
#include "scene/host/host.h"
#include "ui/imgui_ext.h"
#include "ui/imgui_impl_quorvel.h"
#include "ui/pending_draw_lists.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Two GUI contexts share one font atlas, so a test can tell what the platform glue keeps per
// context from what it keeps once for all. Each test starts with both contexts initialised and
// picks one by making it current.
class Contexts : public ::testing::Test {
protected:
    void SetUp() override {
        // The refresh rate lives in the globals and not in the fixture, so a value set by one test
        // has to be put back before the next. With 0 the tests expect an idle cap of 1/60 s.
        application().refreshRate = 0.0;
        for (ImGuiContext*& context : contexts) {
            context = ImGui::CreateContext(&atlas);
            // CreateContext leaves an already current context current, so without this call the
            // second Init would act on the first context again.
            ImGui::SetCurrentContext(context);
            ASSERT_TRUE(ImGui_ImplQuorvel_Init());
        }
        // The call is made for its side effect: it builds the atlas, which ImGui::NewFrame
        // requires. The pixels stay the property of the atlas.
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    // Shutdown works on the current context, hence the switch before it. Destroying the current
    // context leaves none current.
    void TearDown() override {
        for (ImGuiContext* context : contexts) {
            ImGui::SetCurrentContext(context);
            ImGui_ImplQuorvel_Shutdown();
            ImGui::DestroyContext(context);
        }
    }
    static QvApplicationStateComponent& application() {
        return QvGlobals->ctx().emplace<QvApplicationStateComponent>();
    }
    // Passes the elapsed time in by hand instead of measuring it, which makes the results exact.
    // ImGui::NewFrame is not called, so no frame is open when the fixture is torn down.
    float frame(int index, float elapsed) {
        ImGui::SetCurrentContext(contexts[index]);
        Quorvel::GuiPlatform::newFrame(elapsed);
        return ImGui::GetIO().DeltaTime;
    }

    // A context created with a shared atlas does not own it, so the atlas must outlive both
    // contexts; as a member it goes after TearDown.
    ImFontAtlas atlas;
    ImGuiContext* contexts[2]{};
};

TEST_F(Contexts, InitSetsTheBackendUp) {
    ImGui::SetCurrentContext(contexts[0]);
    const ImGuiIO& io = ImGui::GetIO();
    EXPECT_EQ(std::string(io.BackendPlatformName), "imgui_impl_quorvel");
    // A null name keeps ImGui from loading or saving its settings file.
    EXPECT_EQ(io.IniFilename, nullptr);
    EXPECT_FLOAT_EQ(io.MouseDoubleClickTime, 0.2f);
    EXPECT_EQ(io.ConfigFlags & (ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad), 0);
    EXPECT_EQ(ImGui::GetStyle().WindowBorderSize, 0.0f);
    EXPECT_EQ(ImGui::GetStyle().FrameBorderSize, 0.0f);
}

// Each context keeps track of the notices it has seen. The first one caps context 0 at 1/60 s, and
// context 1 still gets its own cap later, when its first frame comes.
TEST_F(Contexts, OneIdleNoticeCapsTheNextFrameOfEachContextOnce) {
    const float cap = 1.0f / 60.0f;
    EXPECT_FLOAT_EQ(frame(0, 0.5f), 0.5f) << "without a notice the whole time passes";
    ImGui_ImplQuorvel_SkipIdleTime();
    EXPECT_FLOAT_EQ(frame(0, 0.5f), cap);
    EXPECT_FLOAT_EQ(frame(0, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(frame(1, 0.5f), cap) << "the other context notices the same notice once";
    EXPECT_FLOAT_EQ(frame(1, 0.5f), 0.5f);
    // The short frame uses this notice up although the cap changes nothing: the smaller of 0.001
    // and 1/60 is 0.001, and the following 0.5 passes whole.
    ImGui_ImplQuorvel_SkipIdleTime();
    EXPECT_FLOAT_EQ(frame(1, 0.001f), 0.001f) << "a short frame is not lengthened";
    EXPECT_FLOAT_EQ(frame(1, 0.5f), 0.5f);

    // A known refresh rate replaces the 1/60 s: at 30 Hz the cap is 1/30 s.
    application().refreshRate = 30.0;
    ImGui_ImplQuorvel_SkipIdleTime();
    EXPECT_FLOAT_EQ(frame(0, 0.5f), 1.0f / 30.0f);
}

// The cap shortens only DeltaTime, the step that animations see. The context's clock must still
// move by the full 2 s.
TEST_F(Contexts, AnIdleGapMovesTheClockByTheWholeTime) {
    ImGui::SetCurrentContext(contexts[0]);
    ImGuiIO& io = ImGui::GetIO();
    // The display size is read from this record, so it has to be in place before newFrame runs.
    QvGlobals->ctx().emplace<QvRenderStateComponent>() = QvRenderStateComponent{kWebGPU, 640, 480, 0.0f, {}};
    const double before = ImGui::GetCurrentContext()->Time;
    ImGui_ImplQuorvel_SkipIdleTime();
    Quorvel::GuiPlatform::newFrame(2.0f);
    EXPECT_FLOAT_EQ(io.DeltaTime, 1.0f / 60.0f);
    EXPECT_EQ(io.DisplaySize.x, 640.0f);
    EXPECT_EQ(io.DisplaySize.y, 480.0f);
    // ImGui::NewFrame adds just DeltaTime to the clock, here 1/60 s, so the other 1.983 s or so
    // must have been added by newFrame.
    ImGui::NewFrame();
    ImGui::EndFrame();
    EXPECT_NEAR(ImGui::GetCurrentContext()->Time - before, 2.0, 1e-6);

    // The stopwatch restarts at every frame: the next frame gets only the time since.
    ImGui_ImplQuorvel_NewFrame();
    // This variant measures real time, so only a loose bound can be checked: the 2 s passed in
    // above must not show up again.
    EXPECT_LT(io.DeltaTime, 1.0f);
}

// Reads and writes go to one string, so a test can look at the text directly to see what arrived.
struct ClipboardHost final : Quorvel::Host::Interface {
    std::string text = "from the host";
    std::string getClipboardText() const override { return text; }
    void setClipboardText(const std::string& value) override { text = value; }
};

TEST(Clipboard, GoesThroughTheHostAndReadsEmptyWithoutOne) {
    // The interface is global, so the test first makes sure that none is set. The text "lost" then
    // goes nowhere, as the host's own text read below shows.
    Quorvel::Host::setInterface(nullptr);
    EXPECT_EQ(std::string(ImGui_ImplQuorvel_GetClipboardText(nullptr)), "");
    ImGui_ImplQuorvel_SetClipboardText(nullptr, "lost");

    ClipboardHost host;
    Quorvel::Host::setInterface(&host);
    EXPECT_EQ(std::string(ImGui_ImplQuorvel_GetClipboardText(nullptr)), "from the host");
    ImGui_ImplQuorvel_SetClipboardText(nullptr, "copied");
    EXPECT_EQ(host.text, "copied");
    // A null text clears the clipboard; it must not reach a std::string constructor as it is.
    ImGui_ImplQuorvel_SetClipboardText(nullptr, nullptr);
    EXPECT_EQ(host.text, "");
    // The host is a local object that was registered by its address, so it must be taken out
    // before it goes out of scope.
    Quorvel::Host::setInterface(nullptr);
}

// Opens a frame and a window before each test, since widgets and the window draw list need both.
class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2{640, 480};
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
        ImGui::Begin("window");
    }
    void TearDown() override {
        ImGui::End();
        ImGui::EndFrame();
        // Frees the lists still queued while the context exists; swapping it with the next line
        // would free them after their context.
        ImGuiExt::destroy();
        ImGui::DestroyContext();
    }
};

TEST_F(Frame, ASubmittedListIsFreedOnceAtTheEndOfTheFrame) {
    ImDrawList* list = ImGuiExt::CreateDrawList();
    ASSERT_NE(list, nullptr);
    // A new list already has one clip rectangle and one texture pushed, so it can be drawn into at
    // once.
    EXPECT_EQ(list->_ClipRectStack.Size, 1);
    EXPECT_EQ(list->_TextureIdStack.Size, 1);
    ImGuiExt::SubmitDrawList(list, {QvGlowParams{}, QvOpacityParams{0.5f}});
    // The same list is queued a second time with other effects. Both entries count, but rendering
    // must free the list only once.
    ImGuiExt::SubmitDrawList(list, {});
    ImGuiExt::SubmitDrawList(nullptr, {QvGaussianBlurParams{}});
    EXPECT_EQ(Quorvel::Renderer2D::pendingDrawLists().size(), 2u) << "a null list is ignored";
    ImGuiExt::RenderPendingDrawLists();
    EXPECT_EQ(Quorvel::Renderer2D::pendingDrawLists().size(), 0u);

    ImGuiExt::SubmitDrawList(ImGuiExt::CreateDrawList(), {});
    // Left in the queue: destroy frees it.
}

// Code that leaves a field out gets these values, so changing a default changes the look of each
// such effect.
TEST(EffectRecords, Defaults) {
    const QvGlowParams glow;
    EXPECT_EQ(glow.radius, 10.0f);
    EXPECT_EQ(glow.intensity, 1.0f);
    EXPECT_EQ(glow.spread, 0.0f);
    EXPECT_EQ(glow.samples, 9);
    EXPECT_EQ(QvGaussianBlurParams{}.radius, 10.0f);
    EXPECT_EQ(QvGaussianBlurParams{}.samples, 10);
    const QvColoriseParams colorise;
    EXPECT_EQ(colorise.hue, 0.0f);
    EXPECT_EQ(colorise.lightness, 1.0f);
    EXPECT_EQ(colorise.saturation, 1.0f);
    const QvDropShadowParams shadow;
    EXPECT_EQ(shadow.color, 0x33222222u);
    EXPECT_EQ(shadow.offset.x, 0.0f);
    EXPECT_EQ(shadow.radius, 3.0f);
    EXPECT_EQ(shadow.samples, 16);
    EXPECT_EQ(shadow.spread, 0.0f);
    EXPECT_EQ(QvOpacityParams{}.opacity, 1.0f);
    // The index is the alternative's place in the variant, counted from 0, so adding or moving an
    // alternative before it changes the number.
    EXPECT_EQ(QvDrawListEffect{QvDropShadowParams{}}.index(), 3u);
}

TEST_F(Frame, TransformsMoveEveryVertex) {
    struct Case {
        const char* name;
        void (*apply)(ImDrawList*);
        ImVec2 from, to;
    };
    const std::vector<Case> cases = {
        {"translate",
         [](ImDrawList* l) {
             ImGuiExt::Translate(l, {2, -3});
         },
         {1, 1},
         {3, -2}},
        {"rotate a quarter turn",
         [](ImDrawList* l) {
             ImGuiExt::Rotate(l, {0, 0}, std::numbers::pi_v<float> / 2);
         },
         {1, 0},
         {0, 1}},
        {"rotate about a pivot",
         [](ImDrawList* l) {
             // The offset from the pivot is (1, 0); half a turn makes it (-1, 0), which added to
             // (1, 1) gives (0, 1).
             ImGuiExt::Rotate(l, {1, 1}, std::numbers::pi_v<float>);
         },
         {2, 1},
         {0, 1}},
        {"scale about a pivot",
         [](ImDrawList* l) {
             // The offset (1, 1) is scaled to (2, 3) and the pivot is added back: (3, 4).
             ImGuiExt::Scale(l, {1, 1}, {2, 3});
         },
         {2, 2},
         {3, 4}},
        {"perspective y at angle 0",
         [](ImDrawList* l) {
             ImGuiExt::PerspectiveYRotation(l, {5, 5}, 0, 100);
         },
         {7, 9},
         {7, 9}},
        {"perspective x at angle 0",
         [](ImDrawList* l) {
             ImGuiExt::PerspectiveXRotation(l, {5, 5}, 0, 100);
         },
         {7, 9},
         {7, 9}},
        // dx = 1, m = 1 / (1 x sin 30 + 1) = 2/3: x = 1 + cos 30 x 2/3, y = 2 x 2/3.
        {"perspective y",
         [](ImDrawList* l) {
             ImGuiExt::PerspectiveYRotation(l, {0, 0}, std::numbers::pi_v<float> / 6, 1);
         },
         {1, 2},
         {std::sqrt(3.0f) / 3.0f, 4.0f / 3.0f}},
        {"perspective x",
         [](ImDrawList* l) {
             // The axes change roles: dy = 1 gives the factor 2/3, so x = 2 x 2/3 = 4/3 and y =
             // cos 30 x 2/3 = 0.577.
             ImGuiExt::PerspectiveXRotation(l, {0, 0}, std::numbers::pi_v<float> / 6, 1);
         },
         {2, 1},
         {4.0f / 3.0f, std::sqrt(3.0f) / 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImDrawList* list = ImGuiExt::CreateDrawList();
        // PrimWriteVtx writes into reserved space, so room for three indices and one vertex is
        // made first. The indices stay unwritten because the list is never rendered.
        list->PrimReserve(3, 1);
        list->PrimWriteVtx(c.from, {0, 0}, 0xFFFFFFFF);
        c.apply(list);
        EXPECT_NEAR(list->VtxBuffer[0].pos.x, c.to.x, 1e-5f);
        EXPECT_NEAR(list->VtxBuffer[0].pos.y, c.to.y, 1e-5f);
        // The list was not submitted, so the test still owns it and must free it.
        IM_DELETE(list);
    }

    // A perspective of 0 is taken as 0.001.
    ImDrawList* zero = ImGuiExt::CreateDrawList();
    ImDrawList* small = ImGuiExt::CreateDrawList();
    for (ImDrawList* list : {zero, small}) {
        list->PrimReserve(3, 1);
        list->PrimWriteVtx({3, 4}, {0, 0}, 0xFFFFFFFF);
    }
    ImGuiExt::PerspectiveYRotation(zero, {0, 0}, 0.3f, 0.0f);
    ImGuiExt::PerspectiveYRotation(small, {0, 0}, 0.3f, 0.001f);
    // Exact equality is right here: with the same vertex, angle and effective perspective, both
    // calls do the same arithmetic.
    EXPECT_EQ(zero->VtxBuffer[0].pos.x, small->VtxBuffer[0].pos.x);
    EXPECT_EQ(zero->VtxBuffer[0].pos.y, small->VtxBuffer[0].pos.y);
    IM_DELETE(zero);
    IM_DELETE(small);
    ImGuiExt::Translate(nullptr, {1, 1});
}

// Both widgets swap the window's draw list for the given one while they draw, and must put the
// window's own list back before they return.
TEST_F(Frame, WidgetsDrawIntoTheGivenListAndKeepTheColoursAlpha) {
    ImDrawList* own = ImGui::GetWindowDrawList();
    ImDrawList* given = ImGuiExt::CreateDrawList();
    const int before = given->VtxBuffer.Size;
    const auto [changed, color] = ImGuiExt::ColorPicker3(given, "colour", QvColor{0.2f, 0.4f, 0.6f, 0.25f});
    EXPECT_FALSE(changed);
    // The picker edits three channels, so the alpha passed in has to be carried over to the
    // result.
    EXPECT_EQ(color.a, 0.25f);
    EXPECT_FLOAT_EQ(color.g, 0.4f);
    EXPECT_GT(given->VtxBuffer.Size, before) << "the picker drew into the given list";
    EXPECT_EQ(ImGui::GetWindowDrawList(), own) << "the window has its own list back";

    std::string text = "abc";
    EXPECT_FALSE(ImGuiExt::InputTextWithHint(given, "##field", "hint", &text));
    EXPECT_EQ(ImGui::GetWindowDrawList(), own);
    IM_DELETE(given);
}

TEST(GuiExtensions, RefuseWithoutAContext) {
    // Checks the precondition: a context left behind by an earlier test would keep the calls below
    // from throwing.
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_THROW(ImGuiExt::CreateDrawList(), std::logic_error);
    std::string text;
    EXPECT_THROW(ImGuiExt::InputTextWithHint(nullptr, "a", "b", &text), std::logic_error);
}

} // namespace

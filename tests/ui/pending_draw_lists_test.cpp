// The pending draw lists drawn through the GPU calls the render side registers, seen through a stand-in record of
// those calls: lists without effects go straight to the swap pass, lists with effects go through the effect steps
// in order and composite with the product of their opacities and glow intensities, additively after a glow; with
// no open swap pass only the lists without effects are drawn; an effect given a number that is not finite is left
// out; under another render API nothing is drawn. Every list is freed either way.
#include "foundation/registry/globals.h"
#include "records/gui_renderer_records.h"
#include "records/render_records.h"
#include "ui/imgui_ext.h"
#include "ui/pending_draw_lists.h"

#include "qvtest/core.h"

#include <imgui/imgui.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Each test submits draw lists, renders the pending ones and compares the text record of the GPU
// calls with the expected sequence. The fixture registers the recording calls in the shared
// context and picks the render API for which lists are drawn; TearDown takes both back. The pass
// flag and the API are the two switches the tests turn to reach the paths where less is drawn.
QV_TEST_START_CORE();

using namespace Quorvel;

// Shared by the recording calls, which capture nothing. One string per call, in the order made, so
// comparing the list checks order as well as values.
std::vector<std::string> gCalls;
// What the recorder answers when asked about the pass. Closing and reopening are only recorded and
// do not change it.
bool gSwapPassOpen = true;

QvGuiRendererCalls recordingCalls() {
    QvGuiRendererCalls calls;
    calls.renderExtraDrawList = [](ImDrawList*, const ImDrawData*, float opacity) {
        gCalls.push_back("extra " + std::to_string(opacity));
    };
    calls.isSwapPassOpen = [] { return gSwapPassOpen; };
    calls.closeSwapPass = [] { gCalls.emplace_back("close"); };
    calls.reopenSwapPass = [] { gCalls.emplace_back("reopen"); };
    calls.effectRenderDrawList = [](ImDrawList*, const ImDrawData*) { gCalls.emplace_back("list"); };
    calls.effectGaussianBlur = [](int radius) { gCalls.push_back("blur " + std::to_string(radius)); };
    calls.effectColorise = [](float hue, float, float) { gCalls.push_back("colorise " + std::to_string(hue)); };
    calls.effectDropShadow = [](float x, float y, float, float, float, float alpha, float, int radius) {
        gCalls.push_back("shadow " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(alpha) + " " +
                         std::to_string(radius));
    };
    calls.effectComposite = [](float intensity, bool additive) {
        gCalls.push_back("composite " + std::to_string(intensity) + (additive ? " add" : " over"));
    };
    return calls;
}

class PendingDrawListsTest : public ::testing::Test {
protected:
    // The API in use is saved before it is replaced, and the record and the flag start fresh, as
    // both are globals that outlive a test.
    void SetUp() override {
        QvGlobals->ctx().insert_or_assign<QvGuiRendererCalls>(recordingCalls());
        auto& render = QvGlobals->ctx().get<QvRenderStateComponent>();
        api = render.api;
        render.api = kWebGPU;
        gCalls.clear();
        gSwapPassOpen = true;
    }
    // The lists go first, so a test that stopped before rendering leaves none queued for the next
    // one.
    void TearDown() override {
        Renderer2D::destroyPendingDrawLists();
        QvGlobals->ctx().erase<QvGuiRendererCalls>();
        QvGlobals->ctx().get<QvRenderStateComponent>().api = api;
    }

    // Rendering frees the list, so the pointer returned must not be followed afterwards. The tests
    // use it just to ask for the list's serial, which is 0 once it is freed.
    static const ImDrawList* submit(QvDrawListEffects effects) {
        ImDrawList* list = ImGuiExt::CreateDrawList();
        ImGuiExt::SubmitDrawList(list, std::move(effects));
        return list;
    }

    QvRenderApi api{kRenderApiNone};
};

TEST_F(PendingDrawListsTest, EffectsAreAppliedInOrderAndCompositedWithTheirFactors) {
    struct Case {
        const char* name;
        QvDrawListEffects effects;
        std::vector<std::string> calls;
    };
    QvDropShadowParams shadow;
    shadow.color = IM_COL32(0, 0, 0, 255);
    shadow.offset = {4.0f, -2.0f};
    // Radii reach the GPU calls as whole numbers, rounded to the nearest: 2.6 gives 3, 5.4 gives 5
    // and 2.5 gives 3. The colour's alpha of 255 arrives as 1.
    shadow.radius = 2.6f;
    // The composite value is a product that starts at 1: two opacities of 0.5 give 0.25. A glow of
    // -1 counts as 0 but still makes the composite additive. In the last case every effect is left
    // out, so the value stays 1 and the mode is over, yet the list still takes the effect path.
    const std::vector<Case> cases{
        {"none", {}, {"extra 1.000000"}},
        {"glow with intensity -1",
         {QvGlowParams{5.4f, -1.0f, 0.0f, 9}},
         {"close", "list", "blur 5", "reopen", "composite 0.000000 add"}},
        {"two opacities",
         {QvOpacityParams{0.5f}, QvOpacityParams{0.5f}},
         {"close", "list", "reopen", "composite 0.250000 over"}},
        {"blur, colorise and shadow in order",
         {QvGaussianBlurParams{2.5f, 10}, QvColoriseParams{90.0f, 1.0f, 1.0f}, shadow},
         {"close", "list", "blur 3", "colorise 90.000000", "shadow 4.000000 -2.000000 1.000000 3", "reopen",
          "composite 1.000000 over"}},
        {"not finite",
         {QvGaussianBlurParams{NAN, 10}, QvOpacityParams{INFINITY}, QvGlowParams{4.0f, NAN, 0.0f, 9},
          QvColoriseParams{1.0f, NAN, 1.0f}},
         {"close", "list", "reopen", "composite 1.000000 over"}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, since the record would otherwise still hold the calls of the case
        // before.
        gCalls.clear();
        const ImDrawList* list = submit(c.effects);
        Renderer2D::renderPendingDrawLists();
        EXPECT_EQ(gCalls, c.calls) << c.name;
        EXPECT_TRUE(Renderer2D::pendingDrawLists().empty()) << c.name;
        EXPECT_EQ(ImGuiExt::DrawListSerial(list), 0u) << c.name << ": freed";
    }
}

TEST_F(PendingDrawListsTest, WithoutAnOpenSwapPassOnlyListsWithoutEffectsAreDrawn) {
    gSwapPassOpen = false;
    // The list with an effect is submitted first, so the plain one after it shows that skipping a
    // list does not stop the rest.
    submit({QvOpacityParams{0.5f}});
    submit({});
    Renderer2D::renderPendingDrawLists();
    EXPECT_EQ(gCalls, std::vector<std::string>{"extra 1.000000"});
    EXPECT_TRUE(Renderer2D::pendingDrawLists().empty());
}

TEST_F(PendingDrawListsTest, UnderAnotherRenderApiNothingIsDrawnAndTheListsAreFreed) {
    // Replaces the API set in SetUp. TearDown restores the one saved before that, so nothing needs
    // undoing here.
    QvGlobals->ctx().get<QvRenderStateComponent>().api = kRenderApiNone;
    ImDrawList* list = ImGuiExt::CreateDrawList();
    ImGuiExt::SubmitDrawList(list, {});
    Renderer2D::renderPendingDrawLists();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(ImGuiExt::DrawListSerial(list), 0u) << "freed";
}

} // namespace

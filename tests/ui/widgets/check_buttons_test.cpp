// Check buttons, text labels and icons between headless GUI frames: a click toggles the button and reaches its hook
// once, a button that is not editable never reports one and greys its icon, labels come and go, text measurement
// and font resolution by family and weight, and the icon sheet chosen by size with its mirroring.
#include "foundation/registry/globals.h"
#include "ui/util2d.h"
#include "ui/widgets/check_buttons.h"

#include "widget_frames.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using Quorvel::Util2D::Fonts;
using Quorvel::Util2D::Textures;
using WidgetTest::Frames;

class Counted final : public UI::CheckButton {
public:
    Counted(Yoga::Node* parent) : UI::CheckButton(parent, (2 << 16) | 1, 14.0f) {}
    void onClicked(int button) override { clicks.push_back(button); }
    std::vector<int> clicks;
};

// Two icon sheets of 8 x 8 cells, 16 and 32 pixels wide, on textures that are only handles.
class WithSheets : public ::testing::Test {
protected:
    void SetUp() override {
        auto& textures = QvGlobals->ctx().emplace<Textures>();
        textures.atlases[0] = {0, &small, 128.0f, 128.0f, 16.0f, 16.0f, 0.0f, 0.0f};
        textures.atlases[1] = {0, &large, 256.0f, 256.0f, 32.0f, 32.0f, 0.0f, 0.0f};
    }
    void TearDown() override { QvGlobals->ctx().erase<Textures>(); }

    struct Drawn {
        void* texture{nullptr};
        ImU32 color{0};
        ImVec2 uvFirst{}, uvThird{};
    };
    // The first textured rectangle of the list.
    static Drawn icon(const ImDrawList& list) {
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.TextureId == nullptr || cmd.TextureId == ImGui::GetIO().Fonts->TexID || cmd.ElemCount == 0)
                continue;
            const ImDrawVert& a = list.VtxBuffer[static_cast<int>(list.IdxBuffer[static_cast<int>(cmd.IdxOffset)])];
            const ImDrawVert& c = list.VtxBuffer[static_cast<int>(list.IdxBuffer[static_cast<int>(cmd.IdxOffset) + 2])];
            return {cmd.TextureId, a.col, a.uv, c.uv};
        }
        return {};
    }

    Frames frames;
    int small = 0, large = 0;
};

TEST_F(WithSheets, AClickTogglesTheButtonAndCallsTheHookOnce) {
    Counted button(&frames.root);
    bool checked = false;
    int reported = 0;
    auto step = [&](bool editable = true) {
        frames.frame([&] {
            if (button.draw(checked, editable)) {
                checked = !checked;
                ++reported;
            }
        });
    };
    step();
    const ImVec2 centre{(button.getTopLeft().x + button.getBottomRight().x) / 2,
                        (button.getTopLeft().y + button.getBottomRight().y) / 2};
    frames.move(static_cast<int>(centre.x), static_cast<int>(centre.y));
    step();
    frames.press();
    step();
    frames.release();
    step();
    step();
    EXPECT_TRUE(checked);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(button.clicks, std::vector<int>{0});

    // Not editable: the hook still hears the click, the caller is never told.
    for (int i = 0; i < 30; ++i)
        step(false);
    frames.press();
    step(false);
    frames.release();
    step(false);
    EXPECT_TRUE(checked);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(button.clicks.size(), 2u);
}

TEST_F(WithSheets, TheIconIsGreyWhenNotEditable) {
    Counted button(&frames.root);
    for (const bool editable : {true, false}) {
        Drawn drawn;
        frames.frame([&] {
            button.draw(false, editable);
            drawn = icon(*button.getDrawList());
        });
        EXPECT_EQ(drawn.texture, &small);
        EXPECT_EQ(drawn.color, editable ? 0xffffffffu : 0xff777777u);
    }
}

TEST_F(WithSheets, LabelsComeAndGo) {
    Counted button(&frames.root);
    EXPECT_EQ(button.getTextWidget(), nullptr);
    button.setLabel("Wire");
    ASSERT_NE(button.getTextWidget(), nullptr);
    EXPECT_EQ(button.getTextWidget()->getText(), "Wire");
    EXPECT_EQ(button.getChildCount(), 2u);
    button.setLabel("Solid");
    EXPECT_EQ(button.getTextWidget()->getText(), "Solid");
    EXPECT_EQ(button.getChildCount(), 2u) << "the old label went";
    button.setLabel("");
    EXPECT_EQ(button.getTextWidget(), nullptr);
    EXPECT_EQ(button.getChildCount(), 1u);
}

TEST_F(WithSheets, TheSheetFollowsTheIconSizeAndFlipsMirror) {
    const struct Case {
        float size;
        int flipsX, flipsY;
        void* texture;
        ImVec2 uv0, uv1;
    } cases[] = {
        // Column 2, row 1: 16-pixel cells of a 128 sheet span u 0.25..0.375, v 0.125..0.25.
        {14.0f, 0, 0, nullptr, {0.25f, 0.125f}, {0.375f, 0.25f}},
        {16.0f, 1, 0, nullptr, {0.375f, 0.125f}, {0.25f, 0.25f}},
        {28.0f, 0, 1, nullptr, {0.25f, 0.25f}, {0.375f, 0.125f}},
        {14.0f, 2, 2, nullptr, {0.25f, 0.125f}, {0.375f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        UI::IconWidget widget(&frames.root, (2 << 16) | 1, c.size);
        for (int i = 0; i < c.flipsX; ++i)
            widget.flipHorizontal();
        for (int i = 0; i < c.flipsY; ++i)
            widget.flipVertical();
        Drawn drawn;
        frames.frame([&] {
            widget.draw();
            drawn = icon(*widget.getDrawList());
        });
        EXPECT_EQ(drawn.texture, c.size <= 16.0f ? static_cast<void*>(&small) : static_cast<void*>(&large));
        // The same cell in either sheet: both have 8 x 8 cells.
        EXPECT_FLOAT_EQ(drawn.uvFirst.x, c.uv0.x);
        EXPECT_FLOAT_EQ(drawn.uvFirst.y, c.uv0.y);
        EXPECT_FLOAT_EQ(drawn.uvThird.x, c.uv1.x);
        EXPECT_FLOAT_EQ(drawn.uvThird.y, c.uv1.y);
    }
}

TEST(TextWidget, SettersStoreAndMeasure) {
    Frames frames;
    UI::Text text(&frames.root, "Gravity", 0xffffffff);
    text.setFontSize(-3.0);
    EXPECT_EQ(text.getFontSize(), 0.0f);
    text.setFontFamily("Karla");
    text.setFontFamily("");
    EXPECT_EQ(text.getFontFamily(), "");
    frames.frame([&] { text.draw(); });
    const float width = text.getTextNode()->getMinWidth().value;
    EXPECT_GT(width, 0.0f) << "measured with the current font once there is one";
    text.setText("Gravity and more");
    EXPECT_GT(text.getTextNode()->getMinWidth().value, width);
    text.setFontSize(26.0);
    EXPECT_GT(text.getTextNode()->getMinHeight().value, 20.0f);
}

TEST(TextWidget, FontsResolveByFamilyAndWeight) {
    Frames frames;
    std::array<ImFont, 12> faces;
    Fonts table;
    for (std::size_t i = 0; i < faces.size(); ++i)
        table.fonts[i] = &faces[i];
    enum {
        OpenSans,
        OpenSansLarge,
        OpenSansBold,
        OpenSansBoldLarge,
        Ruda,
        Karla,
        KarlaBold,
        Code,
        Sans3,
        Inter,
        InterBold,
        InterBlack,
        None
    };
    const struct Case {
        const char* family;
        int weight;
        int expected;
    } cases[] = {
        {"Inter", 650, Inter},      {"Inter", 700, InterBold},     {"InterDisplay", 899, InterBold},
        {"Inter", 900, InterBlack}, {"OpenSans", 400, OpenSans},   {"Open Sans", 700, OpenSansBold},
        {"Karla", 800, KarlaBold},  {"Source Sans 3", 900, Sans3}, {"SourceCodePro", 400, Code},
        {"Ruda", 100, Ruda},        {"Comic", 700, None},          {"", 400, None},
    };
    for (const Case& c : cases) {
        ImFont* expected = c.expected == None ? nullptr : &faces[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(UI::resolveFont(&table, c.family, c.weight), expected) << c.family << " " << c.weight;
    }
    EXPECT_EQ(UI::resolveFont(nullptr, "Inter", 400), nullptr) << "no font table";

    // Without a family, bold text takes the bold counterpart of the current font.
    frames.frame([&] {
        table.fonts[OpenSansLarge] = ImGui::GetFont();
        EXPECT_EQ(UI::resolveFont(&table, "", 700), &faces[OpenSansBoldLarge]);
        table.fonts[OpenSansLarge] = &faces[OpenSansLarge];
        table.fonts[Inter] = ImGui::GetFont();
        EXPECT_EQ(UI::resolveFont(&table, "", 700), &faces[InterBold]);
        table.fonts[InterBlack] = nullptr;
        EXPECT_EQ(UI::resolveFont(&table, "", 900), &faces[InterBold]) << "a missing Black falls back to Bold";
        EXPECT_EQ(UI::resolveFont(&table, "", 400), nullptr);
        table.fonts[Inter] = &faces[Inter];
        EXPECT_EQ(UI::resolveFont(&table, "", 700), nullptr) << "a current font not in the table";
    });
}

} // namespace

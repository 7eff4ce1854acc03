/*
 * Paints a button from an icon and an optional label and reports a press, leaving the checked
 * state to the caller, who passes it in at each draw. The base class's draw runs first because the
 * hover state used for the colours and the click is read after it. The box goes onto the draw list
 * before the icon and label, which it would otherwise cover.
 */
#include "ui/widgets/check_buttons.h"

namespace UI {

CheckButton::CheckButton(Yoga::Node* parent, int iconIndex, float iconSize) : QvWidget(parent) {
    setFlexDirection(Yoga::YGFlexDirectionRow);
    setJustifyContent(Yoga::YGJustifyCenter);
    setAlignItems(Yoga::YGAlignCenter);
    setPadding(2.0f, Yoga::YGEdgeAll);
    icon = std::make_unique<IconWidget>(this, iconIndex, iconSize);
}

CheckButton::~CheckButton() {
    // The children go while this node, their parent, still exists.
    icon.reset();
    label.reset();
}

void CheckButton::setLabel(const std::string& text) {
    // The old label goes first, so that two labels never exist under this node at once.
    label.reset();
    if (!text.empty())
        label = std::make_unique<Text>(this, text, 0xffffffff);
}

bool CheckButton::draw(bool checked, bool editable) {
    QvWidget::draw();
    const ImVec2 tl = getTopLeft(), br = getBottomRight();
    const float w = br.x - tl.x, h = br.y - tl.y;
    if (ImDrawList* list = getDrawList()) {
        if (opaque) {
            const ImU32 fill = checked ? (hovered ? 0xff4488cc : 0xff3377bb) : (hovered ? 0xff333333 : 0xff222222);
            list->AddRectFilled(tl, br, fill, 0.0f);
            list->AddRect(tl, br, 0xff111111, 0.0f, 0, 1.0f);
            list->AddLine(ImVec2{tl.x + 1, tl.y + 1}, ImVec2{br.x - 1, tl.y + 1}, 0xff333333, 1.0f);
            list->AddLine(ImVec2{tl.x + 1, tl.y + 1}, ImVec2{tl.x + 1, br.y - 1}, 0xff272727, 1.0f);
            list->AddLine(ImVec2{tl.x + 1, br.y - 1}, ImVec2{br.x - 1, br.y - 1}, 0xff111111, 1.0f);
            // Two one-pixel strips just outside the box, fading in towards its bottom-right
            // corner.
            list->AddRectFilledMultiColor(ImVec2{tl.x + 1 + w / 2, br.y + 1}, ImVec2{br.x + 1, br.y + 2}, 0x00ffffff,
                                          0x22ffffff, 0x22ffffff, 0x00ffffff);
            list->AddRectFilledMultiColor(ImVec2{br.x + 1, tl.y + 1 + h / 2}, ImVec2{br.x + 2, br.y + 2}, 0x00ffffff,
                                          0x00ffffff, 0x22ffffff, 0x22ffffff);
        } else {
            if (hovered)
                list->AddRectFilled(tl, br, 0x11ffffff, 5.0f);
            if (checked)
                list->AddRectFilled(tl, br, 0xff3377bb, 5.0f * Quorvel::Util2D::px(1.0f));
        }
    }
    icon->draw(editable ? 0xffffffffu : 0xff777777u);
    if (label)
        label->draw();
    // Answers on the press, not the release, and a held button does not repeat.
    return editable && hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
}

} // namespace UI

/*
 * Shows a colour as a labelled swatch that opens a popup with a colour picker. ColorPicker lays
 * out the nodes, draws the button, opens the popup on a press and then draws the popup, whose
 * result it returns. The draws do not store the colour: the caller passes in the current one and
 * must keep the returned value for an edit to last.
 */
#include "ui/widgets/color_pickers.h"

namespace UI {

ColorPickerButton::ColorPickerButton(Yoga::Node* parent) : QvWidget(parent) {
    setMinHeight(20.0f);
    setMinWidth(100.0f);
}

bool ColorPickerButton::draw(const QvColor& color) {
    QvWidget::draw();
    const ImVec2 tl = getTopLeft(), br = getBottomRight();
    if (ImDrawList* list = getDrawList()) {
        list->AddRectFilled(tl, br, QvColor::toHex(color));
        list->AddLine(ImVec2{tl.x + 1, tl.y + 1}, ImVec2{br.x - 1, tl.y + 1}, 0x88888888, 1.0f);
        list->AddLine(ImVec2{tl.x + 1, tl.y + 1}, ImVec2{tl.x + 1, br.y - 1}, 0x44444444, 1.0f);
        list->AddLine(ImVec2{tl.x + 1, br.y - 1}, ImVec2{br.x - 1, br.y - 1}, 0xff111111, 1.0f);
        list->AddRectFilledMultiColor(ImVec2{tl.x + 1 + (br.x - tl.x) / 2, br.y + 1}, ImVec2{br.x + 1, br.y + 2},
                                      0x00ffffff, 0x22ffffff, 0x22ffffff, 0x00ffffff);
        if (hovered)
            list->AddRect(tl, br, 0xff3c74c2, 0.0f, 0, 2.0f);
    }
    return hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
}

ColorPickerPopup::ColorPickerPopup(Yoga::Node* parent, const std::string& popupId, float width, float height,
                                   float padding)
    : QvWidget(parent), popupId(popupId), pickerWidth(width), content(std::make_unique<Yoga::Node>(this)) {
    content->setWidth(width + padding);
    content->setHeight(height + padding);
    content->setPadding(padding, Yoga::YGEdgeAll);
}

ColorPickerPopup::ReturnValue ColorPickerPopup::draw(const QvColor& color) {
    // Size and position apply to the next window begun, so they must come right before BeginPopup,
    // which consumes them even while the popup is closed.
    ImGui::SetNextWindowSize(getSize());
    ImGui::SetNextWindowPos(getTopLeft(), ImGuiCond_None, ImVec2{0.0f, 0.0f});
    ReturnValue result{color, color, false, false};
    if (ImGui::BeginPopup(popupId.c_str())) {
        // Stays true for as long as the popup is open, not just while the mouse drags.
        result.editing = true;
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->AddRectFilled(getTopLeft(), getBottomRight(), 0xff333333);
        list->AddRect(getTopLeft(), getBottomRight(), 0xff111111, 0.0f, 0, 1.0f);
        ImGui::SetNextItemWidth(pickerWidth);
        float rgb[3] = {color.r, color.g, color.b};
        if (ImGui::ColorPicker3("", rgb,
                                ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoInputs |
                                    ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_PickerHueBar)) {
            result.edited = true;
            // The picker edits three components, so alpha is carried over from the incoming
            // colour.
            result.value = QvColor{rgb[0], rgb[1], rgb[2], color.a};
        }
        // Belongs inside the branch: the library allows it only after BeginPopup returned true.
        ImGui::EndPopup();
    }
    return result;
}

ColorPicker::ColorPicker(Yoga::Node* parent, const std::string& label)
    : QvWidget(parent), label(label), labelNode(std::make_unique<Yoga::Node>(this)),
      swatchNode(std::make_unique<Yoga::Node>(this)), popupNode(std::make_unique<Yoga::Node>(this)) {
    setFlexDirection(Yoga::YGFlexDirectionRow);
    setJustifyContent(Yoga::YGJustifySpaceBetween);
    setFlexGrow(1.0f);
    setMinHeight(20.0f);
    // Before the GUI's first frame there is no current font to measure with.
    if (ImGui::GetCurrentContext() != nullptr && ImGui::GetFont() != nullptr)
        labelNode->setMinWidth(ImGui::CalcTextSize(label.c_str()).x);
    swatchNode->setMinWidth(100.0f);
    button = std::make_unique<ColorPickerButton>(swatchNode.get());
    popupNode->setFlexGrow(1.0f);
    // Absolute positioning takes the popup out of the row, so it claims no space beside label and
    // swatch. The negative bottom offset puts its lower edge 203 below the picker's, equal to the
    // content's height of 198 + 5.
    popupNode->setPositionType(Yoga::YGPositionTypeAbsolute);
    popupNode->setPosition(0.0f, Yoga::YGEdgeRight);
    popupNode->setPosition(-203.0f, Yoga::YGEdgeBottom);
    popupNode->setPadding(5.0f, Yoga::YGEdgeAll);
    // The node's unique name keeps pickers in one window from sharing a popup. OpenPopup and
    // BeginPopup must get the same string.
    popupId = "colorPickerPopup" + popupNode->getUniqueName();
    popup = std::make_unique<ColorPickerPopup>(popupNode.get(), popupId, 220.0f, 198.0f, 5.0f);
}

ColorPicker::ReturnValue ColorPicker::draw(const QvColor& color) {
    QvWidget::draw();
    if (ImDrawList* list = getDrawList()) {
        const float height = ImGui::CalcTextSize(label.c_str()).y;
        list->AddText(ImVec2{getTopLeft().x, (getTopLeft().y + getBottomRight().y - height) / 2.0f}, 0xffffffff,
                      label.c_str());
    }
    const bool clicked = button->draw(color);
    // Opened before the popup is drawn, so it can appear in the frame of the click. Both calls run
    // at the same ID-stack level, which the library needs to match them.
    if (clicked && !ImGui::IsPopupOpen(popupId.c_str()))
        ImGui::OpenPopup(popupId.c_str());
    return popup->draw(color);
}

} // namespace UI

/*
 * Places an invisible button and at once copies what ImGui says about the last item into plain
 * flags, which therefore stay valid after other items are drawn.
 */
#include "ui/widgets/mouse_area.h"

namespace UI {

MouseArea::MouseArea(Yoga::Node* node) {
    size = node->getSize();
    // The negated test also turns away a NaN size.
    if (!(size.x > 0.0f) || !(size.y > 0.0f))
        return;
    topLeft = node->getTopLeft();
    ImGui::SetCursorScreenPos(topLeft);
    ImGui::InvisibleButton(node->getUniqueName().c_str(), size, 0);
    hovered = ImGui::IsItemHovered();
    active = ImGui::IsItemActive();
    activated = ImGui::IsItemActivated();
    deactivated = ImGui::IsItemDeactivated();
    if (hovered) {
        for (int b = 0; b < 3; ++b) {
            doubleClicked[static_cast<std::size_t>(b)] = ImGui::IsMouseDoubleClicked(b);
            clicked[static_cast<std::size_t>(b)] = ImGui::IsMouseClicked(b, false);
        }
    }
}

} // namespace UI

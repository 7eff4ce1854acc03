/*
 * Paints the outline after the fill, so it stays visible, and skips QvWidget's interaction pass.
 */
#include "ui/widgets/rectangle.h"

namespace UI {

void Rectangle::draw() {
    ImDrawList* list = getDrawList();
    if (list == nullptr)
        return;
    const ImVec2 tl = getTopLeft(), br = getBottomRight();
    list->AddRectFilled(tl, br, fillColor, 0.0f);
    list->AddRect(tl, br, strokeColor, 0.0f, 0, 1.0f);
}

} // namespace UI

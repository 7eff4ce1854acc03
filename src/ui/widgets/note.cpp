/*
 * Turns a note's frame range and row into a screen rectangle, adjusts its colour and edges, paints
 * it and lays a button over it. The order matters: hovering is decided on the bar's full rectangle
 * before it is squeezed into an edge strip, and the press state is read straight after the button,
 * since ImGui answers for the last item.
 */
#include "ui/widgets/note.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "scene/modes.h"
#include "scene/properties/property_block.h"
#include "scene/selection.h"

#include <algorithm>
#include <string>

namespace UI {

namespace {

// How close to the box's edge a bar outside it is kept, and how high that strip is.
constexpr float kEdgeStrip = 4.0f;

// The colour with its HSV value scaled by the factor (at most 1), opaque.
QvColor withValue(const QvColor& c, float factor) {
    float h = 0.0f, s = 0.0f, v = 0.0f;
    ImGui::ColorConvertRGBtoHSV(c.r, c.g, c.b, h, s, v);
    QvColor out{0.0f, 0.0f, 0.0f, 1.0f};
    ImGui::ColorConvertHSVtoRGB(h, s, std::min(factor * v, 1.0f), out.r, out.g, out.b);
    return out;
}

} // namespace

Note::PressState Note::draw(QvEntity note, QvRect2D box, int row, ImVec2 pan, ImVec2 zoom) {
    PressState state;
    const auto* block = QvRegistry.valid(note) ? QvRegistry.try_get<QvPropertyBlock>(note) : nullptr;
    if (block == nullptr)
        return state;
    int start = block->getInteger("start");
    int end = block->getInteger("end");
    QvColor color = block->getColor("color");
    if (Quorvel::Scene::getMode() != kAnimateMode) {
        const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
        const int shift = application != nullptr ? application->minFrame : 0;
        start += shift;
        end += shift;
    }

    // With the box at 100, pan 10, start 5 and zoom 8 the bar begins at 100 + 10 + 40 = 150.
    const float left = box.topLeft.x + pan.x + static_cast<float>(start) * zoom.x;
    const float right = box.topLeft.x + pan.x + static_cast<float>(end) * zoom.x;
    const float top = box.topLeft.y + pan.y + static_cast<float>(row) * zoom.y;
    ImVec2 tl{left, top};
    ImVec2 br{right, top + zoom.y};

    bool hovered = false;
    if (!ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2.0f) && ImGui::IsMouseHoveringRect(tl, br, true)) {
        hovered = true;
        color = withValue(color, 1.2f);
    }
    state.isHovered = hovered;

    bool clamped = false;
    // In a box from 100 to 300, a row ending at 90 becomes the strip 100 to 104, and one starting
    // at 340 becomes 296 to 300.
    if (br.y < box.topLeft.y + kEdgeStrip) {
        tl.y = box.topLeft.y;
        br.y = box.topLeft.y + kEdgeStrip;
        clamped = true;
    } else if (tl.y > box.bottomRight.y - kEdgeStrip) {
        tl.y = box.bottomRight.y - kEdgeStrip;
        br.y = box.bottomRight.y;
        clamped = true;
    }
    const ImVec2 size{br.x - tl.x, br.y - tl.y};
    if (!(size.x >= 1.0f) || !(size.y >= 1.0f))
        return state;

    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(tl, br, QvColor::toHex(color), 0.0f);
    // The darker lower fifth is measured on a full-height bar; in a 4-pixel strip its top could
    // fall beneath the bar's bottom.
    if (!clamped)
        list->AddRectFilled(ImVec2{tl.x, tl.y + 0.8f * zoom.y}, br, QvColor::toHex(withValue(color, 0.8f)), 0.0f);
    const QvSelectionState selection = Quorvel::Scene::getSelectionState(note);
    const bool selected = selection == QvSelectionState::kLead || selection == QvSelectionState::kActive;
    list->AddRect(tl, br, selected ? 0xFF5DFF0Eu : 0xFF000000u, 0.0f, 0, selected ? 2.0f : 1.0f);

    ImGui::SetCursorScreenPos(tl);
    // The entity number is the button's ID, so a press stays with its note while the bar moves.
    ImGui::InvisibleButton(std::to_string(static_cast<std::uint32_t>(note)).c_str(), size, 0);
    state.isActivated = ImGui::IsItemActivated();
    state.isDeactivated = ImGui::IsItemDeactivated();
    return state;
}

} // namespace UI

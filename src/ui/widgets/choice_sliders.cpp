/*
 * Implements two sliders that take their input from the item the base class's draw places, which
 * is why that call opens each draw. SliderBoolean flips its own value and uses the argument for
 * its looks. SliderEnum finds the list entry for its argument, adds the mouse drag since the press
 * and returns the entry reached. The returned value follows the drag, while the edit is reported
 * at the release.
 */
#include "ui/widgets/choice_sliders.h"

#include "ui/widgets/slider_common.h"

#include <cmath>
#include <cstdlib>

namespace UI {

// ---- SliderBoolean

SliderBoolean::SliderBoolean(Yoga::Node* parent, const std::string& label) : QvWidget(parent), label(label) {
    SliderCommon::layOut(*this);
}

bool SliderBoolean::draw(bool shown, bool editable) {
    QvWidget::draw();
    // Holding Alt disables the slider for this frame: it turns grey and ignores a release.
    const bool E = editable && !ImGui::GetIO().KeyAlt;
    const std::string text = shown ? "True" : "False";
    const std::string name = SliderCommon::shownLabel(label);
    const ImVec2 labelSize = ImGui::CalcTextSize(name.c_str());
    const float textWidth = ImGui::CalcTextSize(text.c_str()).x;
    const ImVec2 tl = getTopLeft(), br = getBottomRight();
    const float w = br.x - tl.x, h = br.y - tl.y;

    ImU32 background = 0xff222222;
    ImU32 textColor = 0xff999999;
    if (E) {
        textColor = ImGui::GetColorU32(ImGuiCol_Text);
        if (shown)
            background = active ? 0xff284f82 : hovered ? 0xff1f3d63 : 0xff12233a;
        else
            background = active ? 0xff111111 : hovered ? 0xff161616 : 0xff101010;
    }
    if (ImDrawList* list = getDrawList()) {
        const float padding = ImGui::GetStyle().FramePadding.x;
        const float y = tl.y + h / 2.0f - labelSize.y / 2.0f;
        list->AddRectFilled(tl, br, background, 1.0f);
        SliderCommon::paintText(list, ImVec2{tl.x + padding, y}, textColor, name);
        SliderCommon::paintText(list, ImVec2{tl.x + w - textWidth - padding, y}, textColor, text);
        list->AddRect(tl, br, 0xff000000, 1.0f, 0, 1.0f);
    }
    // The item stops being active once per click, so one click toggles once. From the initial
    // state the first click leaves clickValue true and value false, whatever the argument says.
    if (E && isDeactivated()) {
        clickValue = value;
        value = !value;
        markEdited();
        return true;
    }
    return false;
}

// ---- SliderEnum

SliderEnum::SliderEnum(Yoga::Node* parent, const std::string& label, std::vector<std::int16_t> indices,
                       std::vector<std::string> fields)
    : QvWidget(parent), label(label), indices(std::move(indices)), fields(std::move(fields)) {
    SliderCommon::layOut(*this);
}

SliderEnum::ReturnValue SliderEnum::draw(std::int16_t argument, bool editable) {
    QvWidget::draw();
    // Editing needs at least two entries, which also keeps m above zero for the divisions by it.
    const bool E = editable && fields.size() > 1 && !ImGui::GetIO().KeyAlt;
    // The base pass's answers for its own item: all false when it placed none (no width or height).
    const bool itemActivated = activated;
    const bool itemActive = active;
    const bool itemDeactivated = deactivated;
    const bool itemHovered = hovered;
    if (E && itemActivated)
        clickValue = argument;
    // A drag starts from the value latched at the press, not from the argument: the drag delta
    // covers the whole distance since the press, so a caller feeding the result back would have it
    // added again each frame.
    const int r = itemActive || itemDeactivated ? clickValue : argument;

    std::size_t k = 0;
    bool exact = false;
    for (std::size_t i = 0; i < indices.size() && !exact; ++i)
        if (indices[i] == r) {
            k = i;
            exact = true;
        }
    if (!exact) {
        // Without an exact match the nearest entry is taken, and a tie goes to the larger value:
        // with indices 0 and 10, 5 selects 10. Empty lists leave k at 0 and throw at the lookup
        // below.
        int best = 32767;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const int d = std::abs(indices[i] - r);
            if (d < best || (d == best && indices[i] > indices[k])) {
                best = d;
                k = i;
            }
        }
    }

    const ImVec2 tl = getTopLeft(), br = getBottomRight();
    const float w = br.x - tl.x, h = br.y - tl.y;
    float p = static_cast<float>(k);
    const float m = static_cast<float>(fields.size()) - 1.0f;
    if (E && (itemActive || itemDeactivated)) {
        const float dx = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, -1.0f).x;
        const float s = ImGui::GetIO().KeyShift ? 0.1f : 1.0f;
        // A drag over the full width crosses the whole list: with 5 entries and a width of 200, 50
        // pixels move p by 50 * 4 / 200 = 1 entry, or by 0.1 with Shift.
        p += dx * s * m / w;
        if (p <= 0.0f) {
            p = 0.0f;
            k = 0;
        } else if (p > m) {
            p = m;
            k = static_cast<std::size_t>(m);
        } else {
            // p keeps its fraction for the bar while k snaps: at 1.6 the bar stands at 1.6 and
            // entry 2 is selected.
            k = static_cast<std::size_t>(std::round(p));
        }
    }

    const std::string& name = fields.at(k);
    const std::int16_t v = indices.at(k);
    ImU32 background = 0xff222222, text = 0xff999999, fill = 0;
    if (E) {
        background = itemHovered ? 0xff161616 : 0xff101010;
        fill = itemActive ? 0xff284f82 : itemHovered ? 0xff1f3d63 : 0xff12233a;
        text = 0xffeeeeee;
    }
    if (ImDrawList* list = getDrawList()) {
        list->AddRectFilled(tl, br, background, 1.0f);
        if (E) {
            list->AddRectFilled(tl, ImVec2{tl.x + 1.0f + (w - 2.0f) * p / m, br.y}, fill, 1.0f);
            if (itemActive || itemHovered) {
                const float x = std::round(tl.x + 1.0f + (w - 6.0f) * p / m);
                list->AddRectFilled(ImVec2{x, std::round(tl.y)}, ImVec2{x + 4.0f, std::round(br.y - 1.0f)}, 0xff3c74c2,
                                    2.0f);
            }
        }
        const std::string shown = SliderCommon::shownLabel(label);
        const float y = tl.y + h / 2.0f - ImGui::CalcTextSize(shown.c_str()).y / 2.0f;
        SliderCommon::paintText(list, ImVec2{tl.x + 3.0f, y}, text, shown);
        SliderCommon::paintText(list, ImVec2{tl.x + w - ImGui::CalcTextSize(name.c_str()).x - 3.0f, y}, text, name);
        list->AddRect(tl, br, 0xff000000, 1.0f, 0, 1.0f);
    }

    value = v;
    ReturnValue result{v, clickValue, false, false};
    if (E) {
        result.editing = itemActive;
        // Compared with the value at the press, so a drag that returns to its start is no edit.
        result.edited = itemDeactivated && v != clickValue;
        if (result.edited)
            markEdited();
    }
    return result;
}

} // namespace UI

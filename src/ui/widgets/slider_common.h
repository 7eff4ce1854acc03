// What every slider of the family shares: its node's minimum size and padding, the label shown (up to its first
// "#", the rest only tells sliders of one label apart) and its text painting.
#pragma once

#include "ui/widgets/qv_widget.h"

#include <string>

namespace UI::SliderCommon {

inline void layOut(QvWidget& slider) {
    slider.setMinHeight(20.0f);
    slider.setMinWidth(100.0f);
    slider.setPadding(5.0f, Yoga::YGEdgeAll);
}

inline std::string shownLabel(const std::string& label) {
    return label.substr(0, label.find('#'));
}

inline void paintText(ImDrawList* list, ImVec2 at, ImU32 color, const std::string& text) {
    list->AddText(at, color, text.c_str(), text.c_str() + text.size());
}

} // namespace UI::SliderCommon

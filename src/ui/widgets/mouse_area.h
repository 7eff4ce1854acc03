// UI::MouseArea: a layout node made clickable for one frame. Constructing it places an invisible GUI button over the
// node's rectangle and records hover, press and click state for the caller to read; it is built anew in every frame
// after the layout pass. A node of no width or height gets no button and reports nothing. Main thread, inside a GUI
// frame and window.
#pragma once

#include "ui/layout/yoga_node.h"

#include <imgui/imgui.h>

#include <array>

namespace UI {

class MouseArea {
public:
    explicit MouseArea(Yoga::Node* node);

    // The argument is not used.
    bool isHovered(int button = 0) const {
        (void)button;
        return hovered;
    }
    bool isActive() const { return active; }
    bool isActivated() const { return activated; }
    bool isDeactivated() const { return deactivated; }
    // Throws std::out_of_range outside 0..2.
    bool isClicked(int button) const { return clicked.at(static_cast<std::size_t>(button)); }
    bool isDoubleClicked(int button) const { return doubleClicked.at(static_cast<std::size_t>(button)); }

private:
    ImVec2 size{0.0f, 0.0f};
    ImVec2 topLeft{0.0f, 0.0f};
    bool hovered{false};
    bool active{false};
    bool activated{false};
    bool deactivated{false};
    std::array<bool, 3> clicked{};
    std::array<bool, 3> doubleClicked{};
};

} // namespace UI

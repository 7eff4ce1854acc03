// UI::Note: one note entity (a frame range with a colour: the properties "start", "end" and "color") drawn as a bar
// on a row of a grid whose cells are zoom pixels wide and high, its origin shifted by pan from the box's top-left
// (the grid widget's coordinates). The bar lights up under the mouse unless the left button is dragging, is kept
// as a 4-pixel strip along the box's edge when its row lies above or below the box, and carries an invisible button
// so that it can be pressed. A bar less than a pixel wide or high is neither drawn nor pressable. Not a widget: no
// state of its own. Main thread, inside a GUI frame and window.
#pragma once

#include "records/rect_records.h"

#include <quorvel/types.h>

#include <imgui/imgui.h>

namespace UI {

class Note {
public:
    struct PressState {
        // The mouse is over the bar and the left button is not dragging.
        bool isHovered{false};
        // The bar's button was pressed in this frame.
        bool isActivated{false};
        // The bar's button was released in this frame.
        bool isDeactivated{false};
    };

    // Draws into the current window's draw list; only the box's top-left and its top and bottom are used. Outside
    // animate mode the note's frames are shifted by the application's minimum frame. An entity without properties
    // draws nothing and reports nothing; a missing or mistyped property throws the property block's error.
    static PressState draw(QvEntity note, QvRect2D box, int row, ImVec2 pan, ImVec2 zoom);
};

} // namespace UI

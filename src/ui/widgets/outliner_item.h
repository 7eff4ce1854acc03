// UI::OutlinerItem: one entity's row of the scene outliner: indentation by level, an expand arrow when the entity has
// children (never for a solver), the icon of its kind, its name on a background that shows selection and hover, and
// hit areas (UI::MouseArea, rebuilt every frame) for selecting, dragging, expanding and the visibility toggle, which
// the caller draws. The row reads the scene at each draw and keeps no state of its own; the caller acts on the flags
// it returns. A row laid out with no width or height draws nothing and reports nothing. Main thread, inside a GUI
// frame and window.
#pragma once

#include "ui/widgets/qv_widget.h"

#include <quorvel/types.h>

#include <memory>

namespace UI {

namespace Icon {

// Column, then row of the icon sheet.
struct Coord {
    unsigned column;
    unsigned row;
};

inline constexpr Coord ArrowRight{4, 29};
inline constexpr Coord ArrowDown{5, 29};
inline constexpr Coord Default{1, 18};

} // namespace Icon

// One icon of the first (96 dpi) icon sheet over the rectangle, untinted. Nothing while the sheets are not loaded.
void AddImage(ImDrawList* list, Icon::Coord icon, ImVec2 topLeft, ImVec2 bottomRight);

class OutlinerItem : public QvWidget {
public:
    struct ReturnValue {
        // The mouse is over the row.
        bool hovered{false};
        // The label was clicked.
        bool select{false};
        // The middle button went down over the row.
        bool dragged{false};
        // The arrow was clicked.
        bool toggleLevel{false};
        // The visibility area was clicked.
        bool toggleVisibility{false};
    };

    OutlinerItem(Yoga::Node* parent, int level);
    ~OutlinerItem() override;

    ReturnValue draw(QvEntity entity, bool isOpen = false);

private:
    void draw() override {}

    std::unique_ptr<Yoga::Node> indent;
    std::unique_ptr<Yoga::Node> arrow;
    std::unique_ptr<Yoga::Node> iconArea;
    std::unique_ptr<Yoga::Node> labelArea;
    std::unique_ptr<Yoga::Node> text;
    std::unique_ptr<Yoga::Node> visibility;
};

} // namespace UI

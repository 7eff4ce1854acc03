// UI::Grid: a pannable, zoomable grid of rows and columns with every other row shaded and column lines every
// "interval" columns (darker every fifth), over which the user drags out selections of whole cells. Cell (x, y) has
// its top-left corner at canvas top-left + pan + (x * zoom.x, y * zoom.y): zoom is the cell size in pixels and pan is
// relative to the canvas, the widget's layout rectangle. Pan and zoom are animated: the setters move targets, and
// each draw moves the shown values toward them, asking for frames ("grid") while they move.
//
// The mouse acts only during an interaction, from a press inside the canvas until any button is released: Alt with
// the middle button pans, Alt with a right drag zooms (Shift: vertically), and otherwise the held button drags a
// selection from the cell of the press. A release records whether a selection was made (isSelected) and hides its
// overlay; its coordinates stay readable. A canvas of no width or height draws nothing and takes no input. Zoom
// components below kMinimumZoom (or not numbers) are used as kMinimumZoom, so conversions never divide by zero; rows
// less than a pixel high, and column lines less than a pixel apart, are not drawn, which keeps the drawing within
// what one draw list can index. Main thread, inside a GUI frame and window.
#pragma once

#include "records/rect_records.h"
#include "ui/widgets/qv_widget.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace UI {

enum class GridColor {
    kRow = 0,
    kRowDark = 1,
    kHorizontalLine = 2,
    kVerticalLine = 3,
    kVerticalLineDark = 4,
};

class Grid : public QvWidget {
public:
    static constexpr float kMinimumZoom = 1e-3f;

    explicit Grid(Yoga::Node* parent);
    ~Grid() override;

    void draw() override;

    // Changes below 0.01 on both axes are ignored.
    void setPan(ImVec2 pan);
    // Clamped per axis to the zoom limits; a request within 0.01 of the target on both axes is ignored. The pan
    // target moves so that the pivot (relative to the canvas top-left) keeps its cell.
    void setZoom(ImVec2 zoom, ImVec2 pivot);
    // Pivots on the canvas centre.
    void setZoom(ImVec2 zoom);
    ImVec2 getPan() const { return state->pan; }
    ImVec2 getZoom() const { return state->zoom; }
    ImVec2 getZoomTarget() const { return state->zoomTarget; }

    void setPanMin(ImVec2 value) { state->panMin = value; }
    ImVec2 getPanMin() const { return state->panMin; }
    void setPanMax(ImVec2 value) { state->panMax = value; }
    ImVec2 getPanMax() const { return state->panMax; }
    void setZoomMin(ImVec2 value) { state->zoomMin = value; }
    ImVec2 getZoomMin() const { return state->zoomMin; }
    void setZoomMax(ImVec2 value) { state->zoomMax = value; }
    ImVec2 getZoomMax() const { return state->zoomMax; }
    void setZoomSensitivity(ImVec2 value) { state->zoomSensitivity = value; }
    ImVec2 getZoomSensitivity() const { return state->zoomSensitivity; }

    void setSelectEnabled(bool on) { state->selectEnabled = on; }
    void setMouseHandlingEnabled(bool on) { state->mouseHandlingEnabled = on; }
    void setUseInterval(bool on) { state->useInterval = on; }
    void setDrawSelector(bool on) { state->drawSelector = on; }
    void setDrawHovered(bool on) { state->drawHovered = on; }

    // In pixels relative to the canvas top-left; rounded to cells. Sets every selecting flag.
    void setSelectionRectangle(QvRect2D rectangle);
    void setSelectionCoordinates(QvRect2Di cells);
    // End exclusive; a backward drag covers both end cells.
    QvRect2Di getSelectionCoordinates() const;
    // Screen pixels.
    QvRect2D getSelectionRectangle() const;
    // Button 0 to 2; throws std::out_of_range for any other.
    bool isSelecting(int button) const { return state->selecting.at(static_cast<std::size_t>(button)); }
    bool isSelected() const { return state->selected; }
    bool geometryChanged() const { return state->geometryChanged; }

    // The cell under a screen point, its column snapped down to a multiple of the interval.
    QvCoord2D fromPixels(ImVec2 point) const;
    // The screen point of a cell's top-left corner.
    ImVec2 toPixels(QvCoord2D cell) const;

    // Throw std::out_of_range for a value outside GridColor.
    void setColor(GridColor slot, std::uint32_t color) { state->colors.at(slot) = color; }
    std::uint32_t getColor(GridColor slot) const { return state->colors.at(slot); }

private:
    struct GridState {
        ImVec2 position{0.0f, 0.0f};
        ImVec2 size{0.0f, 0.0f};
        ImVec2 centre{0.0f, 0.0f};
        ImVec2 canvasMin{0.0f, 0.0f};
        ImVec2 canvasMax{0.0f, 0.0f};
        QvCoord2D selectionStart;
        QvCoord2D selectionEnd;
        std::array<bool, 3> selecting{};
        bool selected{false};
        bool geometryChanged{false};
        bool interacting{false};
        ImVec2 pan{0.0f, 0.0f};
        ImVec2 zoom{1.0f, 1.0f};
        ImVec2 panTarget{0.0f, 0.0f};
        ImVec2 zoomTarget{1.0f, 1.0f};
        std::int32_t interval{1};
        ImVec2 zoomMin{0.01f, 0.01f};
        ImVec2 zoomMax{10.0f, 20.0f};
        ImVec2 zoomSensitivity{0.025f, 0.015f};
        ImVec2 panMin{-10.0f, -10.0f};
        ImVec2 panMax{10.0f, 10.0f};
        bool selectEnabled{false};
        bool mouseHandlingEnabled{true};
        bool useInterval{true};
        bool drawSelector{true};
        bool drawHovered{true};
        std::unordered_map<GridColor, std::uint32_t> colors;
    };

    void handleMouse();
    void animate();
    void paint();
    // The shown zoom, each component at least kMinimumZoom.
    ImVec2 usableZoom() const;

    std::unique_ptr<GridState> state;
};

} // namespace UI

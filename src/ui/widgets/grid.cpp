/*
 * Turns mouse input into pan, zoom and selection changes, and paints the result, all over one
 * shared GridState. A draw runs in a fixed order: measure the canvas, choose the column interval,
 * update the interaction, handle the mouse, animate, paint. Input moves only the targets of pan
 * and zoom, animate then moves the shown values, and the conversions between pixels and cells use
 * the shown values so that they match the picture. Those conversions also use the position stored
 * by the latest draw.
 */
#include "ui/widgets/grid.h"

#include "foundation/frame_requests.h"
#include "ui/util2d.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace UI {

using Quorvel::Util2D::px;

namespace {

constexpr float kPanEpsilon = 0.01f;
constexpr float kZoomEpsilon = 0.01f;
// ln 100: 99 % of the way to a target is covered in a quarter of a second.
constexpr float kApproachRate = 4.605171f * 4.0f;

// The top byte of an ImGui colour is its alpha: 0x33 makes the fill 20 % opaque, so the cells stay
// visible under it, while 0xFF makes the outline solid.
constexpr ImU32 kSelectionFill = 0x335DFF0E;
constexpr ImU32 kSelectionLine = 0xFF5DFF0E;
constexpr ImU32 kSelectionStartDot = 0xFF0DF000;
constexpr ImU32 kHoveredCell = 0x22FFFFFF;

// Where and at which zoom the last right press went down, shared by every grid.
struct RightPress {
    ImVec2 point;
    ImVec2 zoom;
};
std::optional<RightPress> gRightPress;

// Covers the fraction k of the remaining distance: from 0 to 100 with k = 0.5 the value becomes
// 50, then 75. Within 0.01 it lands exactly on the target, since the steps alone would only get
// ever closer. The result tells whether the value changed, so it is true for the landing step and
// false from then on.
bool approach(float& value, float target, float k) {
    const float before = value;
    if (std::fabs(target - value) > 0.01f)
        value += (target - value) * k;
    else
        value = target;
    return value != before;
}

// A NaN fails the comparison and so takes the minimum as well; testing for zoom < minimum instead
// would let it through.
float usable(float zoom) {
    return zoom >= Grid::kMinimumZoom ? zoom : Grid::kMinimumZoom;
}

// The row and column loops run over this many cells at most, whatever the pan.
constexpr double kMaximumPanCells = 1e12;

} // namespace

Grid::Grid(Yoga::Node* parent) : QvWidget(parent), state(std::make_unique<GridState>()) {
    // Every slot needs an entry, because paint and the colour accessors use at(), which throws for
    // a missing key.
    state->colors = {{GridColor::kRow, 0xFF534A33},
                     {GridColor::kRowDark, 0xFF4D432B},
                     {GridColor::kHorizontalLine, 0xFF3F3827},
                     {GridColor::kVerticalLine, 0xFF3F3827},
                     {GridColor::kVerticalLineDark, 0xFF3C3525}};
    setFlexGrow(1.0f);
}

Grid::~Grid() = default;

ImVec2 Grid::usableZoom() const {
    return {usable(state->zoom.x), usable(state->zoom.y)};
}

// The comparison is with the target, not the shown pan, so a request is judged the same way while
// an animation is still running. The pan limits are not applied here; animate pulls the target
// back inside them.
void Grid::setPan(ImVec2 pan) {
    GridState& s = *state;
    if (std::fabs(pan.x - s.panTarget.x) < kPanEpsilon && std::fabs(pan.y - s.panTarget.y) < kPanEpsilon)
        return;
    s.panTarget = pan;
}

void Grid::setZoom(ImVec2 zoom, ImVec2 pivot) {
    GridState& s = *state;
    // fmax and fmin return the other operand when one is NaN, so a NaN request ends up at the
    // lower limit.
    const ImVec2 clamped{std::fmin(std::fmax(zoom.x, s.zoomMin.x), s.zoomMax.x),
                         std::fmin(std::fmax(zoom.y, s.zoomMin.y), s.zoomMax.y)};
    if (std::fabs(clamped.x - s.zoomTarget.x) < kZoomEpsilon && std::fabs(clamped.y - s.zoomTarget.y) < kZoomEpsilon)
        return;
    // A target of no zoom (lower limits of 0 allow it) scales the pan as the smallest usable zoom would.
    const ImVec2 old{usable(s.zoomTarget.x), usable(s.zoomTarget.y)};
    s.zoomTarget = clamped;
    // Example on one axis: zoom 2, pan 10 and pivot 110 put cell (110 - 10) / 2 = 50 under the
    // pivot. At zoom 4 the pan becomes 110 - (4 / 2) * 100 = -90, and cell 50 is at 50 * 4 - 90 =
    // 110 again.
    setPan(ImVec2{pivot.x - (s.zoomTarget.x / old.x) * (pivot.x - s.panTarget.x),
                  pivot.y - (s.zoomTarget.y / old.y) * (pivot.y - s.panTarget.y)});
}

// The pivot is relative to the canvas, as for the two-argument form, so that the visible centre keeps its cell
// wherever the canvas lies on the screen.
void Grid::setZoom(ImVec2 zoom) {
    const GridState& s = *state;
    setZoom(zoom, ImVec2{(s.canvasMax.x - s.canvasMin.x) / 2.0f, (s.canvasMax.y - s.canvasMin.y) / 2.0f});
}

// Truncation rounds toward zero, so negative offsets are moved one step further down. With
// interval 5 and 10 pixels per column, an offset of 130 gives 2.6, then 2, then column 10; an
// offset of -20 gives -0.4, then 0, then column -5. Without the correction the cells on both sides
// of the origin would share a number.
QvCoord2D Grid::fromPixels(ImVec2 point) const {
    const GridState& s = *state;
    const ImVec2 zoom = usableZoom();
    const float rx = point.x - s.position.x - s.pan.x;
    const float ry = point.y - s.position.y - s.pan.y;
    const auto interval = static_cast<float>(s.interval);
    const float q = std::trunc(rx / (interval * zoom.x));
    const float x = std::round(interval * q - (rx < 0.0f ? interval : 0.0f));
    const float y = std::trunc(ry / zoom.y) - (ry < 0.0f ? 1.0f : 0.0f);
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

ImVec2 Grid::toPixels(QvCoord2D cell) const {
    const GridState& s = *state;
    return {s.position.x + static_cast<float>(cell.x) * s.zoom.x + s.pan.x,
            s.position.y + static_cast<float>(cell.y) * s.zoom.y + s.pan.y};
}

QvRect2Di Grid::getSelectionCoordinates() const {
    const GridState& s = *state;
    QvRect2Di r;
    r.topLeft.x = s.selectionStart.x;
    r.bottomRight.x = s.selectionEnd.x;
    // A drag stores its end one interval past the cell under the mouse. Going back from column 7
    // to column 3 with interval 1 stores start 7 and end 4, which becomes 3 to 8 and so covers
    // both. Equality counts as backward: start 7 with the mouse on 6 stores end 7.
    if (r.topLeft.x >= r.bottomRight.x) {
        r.topLeft.x = s.selectionEnd.x - s.interval;
        r.bottomRight.x = s.selectionStart.x + s.interval;
    }
    if (s.selectionStart.y < s.selectionEnd.y) {
        r.topLeft.y = s.selectionStart.y;
        r.bottomRight.y = s.selectionEnd.y;
    } else {
        r.topLeft.y = s.selectionEnd.y - 1;
        r.bottomRight.y = s.selectionStart.y + 1;
    }
    return r;
}

QvRect2D Grid::getSelectionRectangle() const {
    const QvRect2Di cells = getSelectionCoordinates();
    QvRect2D r;
    r.topLeft = toPixels(cells.topLeft);
    r.bottomRight = toPixels(cells.bottomRight);
    return r;
}

// Rounds to the nearest cell edge, where fromPixels rounds down: at pan 5 and zoom 10, x = 57
// gives 5.2 and so column 5. The next button release that draw sees clears the flags and leaves
// the grid marked as selected.
void Grid::setSelectionRectangle(QvRect2D rectangle) {
    GridState& s = *state;
    const ImVec2 zoom = usableZoom();
    const auto cell = [&](ImVec2 p) {
        return QvCoord2D{static_cast<std::int32_t>(std::round((p.x - s.pan.x) / zoom.x)),
                         static_cast<std::int32_t>(std::round((p.y - s.pan.y) / zoom.y))};
    };
    s.selectionStart = cell(rectangle.topLeft);
    s.selectionEnd = cell(rectangle.bottomRight);
    s.selecting = {true, true, true};
}

// Leaves the selecting flags alone, so this by itself does not bring up the overlay.
void Grid::setSelectionCoordinates(QvRect2Di cells) {
    state->selectionStart = cells.topLeft;
    state->selectionEnd = cells.bottomRight;
}

void Grid::draw() {
    GridState& s = *state;
    s.geometryChanged = false;
    const ImVec2 tl = getTopLeft(), br = getBottomRight();
    const ImVec2 size{br.x - tl.x, br.y - tl.y};
    // Compared before the stored values are overwritten below, so the flag describes the change
    // since the previous draw.
    if (std::fabs(tl.x - s.position.x) >= 0.01f || std::fabs(tl.y - s.position.y) >= 0.01f ||
        std::fabs(size.x - s.size.x) >= 0.01f || std::fabs(size.y - s.size.y) >= 0.01f)
        s.geometryChanged = true;
    s.position = tl;
    s.size = size;
    s.canvasMin = tl;
    s.canvasMax = br;
    s.centre = ImVec2{tl.x + size.x / 2.0f, tl.y + size.y / 2.0f};
    // Written as a negated test so that a NaN size is caught too. Ending the interaction here
    // means a canvas that gets its size back waits for a new press.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) {
        s.interacting = false;
        return;
    }

    if (s.useInterval) {
        // The number of columns in view picks the interval: 1000 pixels at zoom 10 show 100
        // columns and give 2, at zoom 2 they show 500 and give 10. This comes before the mouse
        // handling because fromPixels snaps to the interval.
        const float w = size.x / usableZoom().x;
        s.interval = w < 100.0f     ? 1
                     : w < 200.0f   ? 2
                     : w < 300.0f   ? 3
                     : w < 500.0f   ? 5
                     : w < 2000.0f  ? 10
                     : w < 10000.0f ? 100
                                    : 1000;
    }

    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left, false) ||
                         ImGui::IsMouseClicked(ImGuiMouseButton_Right, false) ||
                         ImGui::IsMouseClicked(ImGuiMouseButton_Middle, false);
    if (pressed && ImGui::IsMouseHoveringRect(tl, br, true))
        s.interacting = true;
    // Checked after the press, so a press and release within one frame leave no interaction open.
    // Any release counts, even outside the canvas, and one with no selection under way resets
    // selected to false.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) || ImGui::IsMouseReleased(ImGuiMouseButton_Right) ||
        ImGui::IsMouseReleased(ImGuiMouseButton_Middle)) {
        s.interacting = false;
        s.selected = s.selecting[0] || s.selecting[1] || s.selecting[2];
        s.selecting = {};
    }
    if (s.mouseHandlingEnabled && s.interacting)
        handleMouse();
    animate();
    paint();
}

void Grid::handleMouse() {
    GridState& s = *state;
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = io.MousePos;
    // The second condition fills the record when an interaction starts without a right press, so
    // the dereference in the zoom branch always finds a value.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right, false) || !gRightPress)
        gRightPress = RightPress{mouse, s.zoom};
    if (io.KeyAlt) {
        if (ImGui::IsMouseDown(ImGuiMouseButton_Middle)) {
            const ImVec2 delta = ImGui::GetMouseDragDelta(ImGuiMouseButton_Middle, 0.0f);
            setPan(ImVec2{s.panTarget.x + delta.x, s.panTarget.y + delta.y});
            // The reset makes each frame add only the new movement: steps of 3 and 4 pixels add 3
            // and 4, not 3 and 7.
            ImGui::ResetMouseDragDelta(ImGuiMouseButton_Middle);
            return;
        }
        if (ImGui::IsMouseDragging(ImGuiMouseButton_Right, px(5)) && ImGui::IsMouseDown(ImGuiMouseButton_Right)) {
            const RightPress& press = *gRightPress;
            // Starts from the zoom at the press, not the current one, so dragging back to the
            // press point asks for the original zoom again. At the default sensitivity, 40 pixels
            // to the right add 40 * 0.025 = 1. Changing Shift in mid-drag returns the other axis
            // to its zoom at the press.
            ImVec2 zoom = press.zoom;
            // Dragging right widens the columns, dragging down shortens the rows.
            if (io.KeyShift)
                zoom.y = press.zoom.y - s.zoomSensitivity.y * (mouse.y - press.point.y);
            else
                zoom.x = press.zoom.x + s.zoomSensitivity.x * (mouse.x - press.point.x);
            setZoom(zoom, ImVec2{press.point.x - s.position.x, press.point.y - s.position.y});
        }
        return;
    }
    const QvCoord2D cell = fromPixels(mouse);
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left, false) || ImGui::IsMouseClicked(ImGuiMouseButton_Right, false) ||
        ImGui::IsMouseClicked(ImGuiMouseButton_Middle, false))
        s.selectionStart = cell;
    const QvCoord2D end{cell.x + s.interval, cell.y + 1};
    // Left takes precedence over right, and right over middle. With selection disabled the
    // coordinates still follow the drag, but the flag stays false, so there is no overlay and the
    // release records no selection.
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        s.selectionEnd = end;
        s.selecting = {s.selectEnabled, false, false};
    } else if (ImGui::IsMouseDown(ImGuiMouseButton_Right)) {
        s.selectionEnd = end;
        s.selecting[1] = s.selectEnabled;
        s.selecting[2] = false;
    } else if (ImGui::IsMouseDown(ImGuiMouseButton_Middle)) {
        s.selectionEnd = end;
        s.selecting[2] = s.selectEnabled;
        s.selecting[1] = false;
    }
}

void Grid::animate() {
    GridState& s = *state;
    // Scaling by the frame time makes the speed independent of the frame rate: k is about 0.26 at
    // 60 frames a second and 0.46 at 30, and two of the short steps cover as much as one long
    // step.
    const float k = 1.0f - std::exp(-kApproachRate * ImGui::GetIO().DeltaTime);
    bool moved = false;
    // A limit of exactly 0 means no limit on x, while on y it is a limit like any other. The
    // target itself eases back, so a pan may overshoot for a moment and then return.
    if (s.panMin.x != 0.0f && s.panMin.x > s.panTarget.x)
        moved |= approach(s.panTarget.x, s.panMin.x, k);
    if (s.panMax.x != 0.0f && s.panMax.x < s.panTarget.x)
        moved |= approach(s.panTarget.x, s.panMax.x, k);
    if (s.panTarget.y < s.panMin.y)
        moved |= approach(s.panTarget.y, s.panMin.y, k);
    if (s.panTarget.y > s.panMax.y)
        moved |= approach(s.panTarget.y, s.panMax.y, k);
    moved |= approach(s.pan.x, s.panTarget.x, k);
    moved |= approach(s.pan.y, s.panTarget.y, k);
    moved |= approach(s.zoom.x, s.zoomTarget.x, k);
    moved |= approach(s.zoom.y, s.zoomTarget.y, k);
    if (moved)
        Quorvel::FrameRequests::request("grid");
}

void Grid::paint() {
    GridState& s = *state;
    ImDrawList* list = getDrawList();
    if (list == nullptr)
        return;
    const ImVec2 tl = s.canvasMin, br = s.canvasMax;
    const ImVec2 zoom = usableZoom();
    list->AddRectFilled(tl, br, s.colors.at(GridColor::kRow), 0.0f);
    list->PushClipRect(tl, br, false);

    // Only the rows and columns in view, and only while they are at least a pixel apart: denser lines would fill the
    // canvas with one colour anyway, and would overflow what one draw list can index. The cell index runs in double
    // precision so that no pan overflows it.
    if (zoom.y >= 1.0f) {
        // At pan -30, zoom 10 and a height of 100 the shift is -3 and t runs from 3 to 12, drawn
        // at 0 to 90. Because t is the row's own number, the shading moves with the rows during a
        // pan.
        const double shift =
            std::clamp(std::round(static_cast<double>(s.pan.y) / zoom.y), -kMaximumPanCells, kMaximumPanCells);
        const double rows = static_cast<double>(s.size.y) / zoom.y;
        for (double t = -shift; t < rows - shift; t += 1.0) {
            const float y = tl.y + static_cast<float>(t) * zoom.y + s.pan.y;
            if (static_cast<std::int64_t>(t) % 2 == 0)
                list->AddRectFilled(ImVec2{tl.x, y}, ImVec2{br.x, y + zoom.y}, s.colors.at(GridColor::kRowDark), 0.0f);
            list->AddLine(ImVec2{tl.x, y}, ImVec2{br.x, y}, s.colors.at(GridColor::kHorizontalLine), px(1));
        }
    }
    // Keeps the divisors of the remainders below from being zero.
    const std::int64_t interval = s.interval > 0 ? s.interval : 1;
    if (static_cast<float>(interval) * zoom.x >= 1.0f) {
        const double shift =
            std::clamp(std::round(static_cast<double>(s.pan.x) / zoom.x), -kMaximumPanCells, kMaximumPanCells);
        const double columns = static_cast<double>(s.size.x) / zoom.x;
        for (double e = -shift; e < columns - shift; e += 1.0) {
            const auto column = static_cast<std::int64_t>(e);
            const float x = tl.x + static_cast<float>(e) * zoom.x + s.pan.x;
            // With interval 5 the columns 0, 25 and 50 get the dark line, and 5, 10, 15 and 20 the
            // normal one. The wider multiple has to be tested first, since it satisfies both
            // conditions.
            if (column % (5 * interval) == 0)
                list->AddLine(ImVec2{x, tl.y}, ImVec2{x, br.y}, s.colors.at(GridColor::kVerticalLineDark), px(2));
            else if (column % interval == 0)
                list->AddLine(ImVec2{x, tl.y}, ImVec2{x, br.y}, s.colors.at(GridColor::kVerticalLine), px(1));
        }
    }

    if ((s.selecting[0] || s.selecting[1] || s.selecting[2]) && s.drawSelector) {
        const QvRect2Di cells = getSelectionCoordinates();
        if (cells.topLeft.x != cells.bottomRight.x && cells.topLeft.y != cells.bottomRight.y) {
            const ImVec2 p0 = toPixels(cells.topLeft), p1 = toPixels(cells.bottomRight);
            list->AddRectFilled(p0, p1, kSelectionFill, 0.0f);
            list->AddRect(p0, p1, kSelectionLine, 0.0f, 0, 1.0f);
            list->AddCircleFilled(p0, px(3), kSelectionStartDot);
            list->AddCircleFilled(p1, px(3), kSelectionLine);
        }
    } else if (s.drawHovered) {
        const QvCoord2D c = fromPixels(ImGui::GetIO().MousePos);
        list->AddRectFilled(toPixels(c), toPixels(QvCoord2D{c.x + s.interval, c.y + 1}), kHoveredCell, 0.0f);
    }
    list->PopClipRect();
}

} // namespace UI

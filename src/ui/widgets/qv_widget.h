// UI::QvWidget: the base of every interface widget. A widget is a layout node that, once per frame after the layout
// pass, places one invisible GUI item over its laid-out rectangle and turns the GUI's per-item queries into a small
// interaction state (hover with enter and exit, activation, clicks and double clicks per mouse button, edits) that
// holds until its next draw, plus moves and resizes of its rectangle. Changes arrive through the ten hooks, which do
// nothing here. Subclasses that respond to the mouse call QvWidget::draw first, then paint into getDrawList().
//
// UI::Util holds the helpers shared by widgets and hosts: fmt-style to printf-style number formats, and cached colour
// darkening and lightening. Main thread only.
#pragma once

#include "ui/layout/yoga_node.h"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace UI {

class QvWidget : public Yoga::Node {
public:
    explicit QvWidget(Yoga::Node* parent);
    ~QvWidget() override;

    // The widget whose item was hovered at its last draw, or null.
    static QvWidget* s_currentlyHovered;

    // The per-frame interaction pass.
    virtual void draw();

    virtual void onClicked(int button) { (void)button; }
    virtual void onDoubleClicked(int button) { (void)button; }
    virtual void onEntered() {}
    virtual void onExited() {}
    virtual void onHovered() {}
    virtual void onActivated() {}
    virtual void onDeactivated() {}
    virtual void onResized(ImVec2 size) { (void)size; }
    virtual void onMoved(ImVec2 position) { (void)position; }
    virtual void onGeometryChanged(ImRect rectangle) { (void)rectangle; }

    virtual bool isActive() const { return active; }
    virtual bool isActivated() const { return activated; }
    virtual bool isDeactivated() const { return deactivated; }
    virtual bool isDeactivatedAfterEdit() const { return deactivatedAfterEdit; }

    // Every state back to its start (the overlap setting kept).
    void reset();
    void show();
    void hide();

    bool isNavigating() const;
    // Whether the widget should respond to the mouse: not while the viewport is navigated, unless a drag begun
    // before the navigation is still held.
    bool isEnabled() const;
    void markEdited();
    bool isHovered() const { return hovered; }
    // Button numbers outside 0..2 are clamped.
    bool isClicked(int button = 0) const;
    bool isDoubleClicked(int button = 0) const;
    // A negative threshold is the GUI's own drag threshold.
    bool isDragging(int button = 0, float threshold = -1.0f) const;
    void setNextItemOverlap(bool overlap) { nextItemOverlap = overlap; }
    Yoga::Node* getLayout() { return this; }

protected:
    // The interaction pass, for a subclass that needed the item's identifier (ImGui::GetID(getUniqueName())) before
    // it: handed in, it is not made a second time.
    void drawItem(std::optional<ImGuiID> id);

    bool rectHovered{false};
    bool hovered{false};
    bool active{false};
    bool activated{false};
    bool deactivated{false};
    bool deactivatedAfterEdit{false};
    bool nextItemOverlap{true};
    bool navigatingOnActivation{false};
    ImVec2 lastPosition{0.0f, 0.0f};
    ImVec2 lastSize{0.0f, 0.0f};
    std::array<bool, 3> clicked{};
    std::array<bool, 3> doubleClicked{};
};

namespace Util {

// "{:.2f}" gives "%.2f"; a text that is not a brace pair holding a colon comes back unchanged.
std::string fmtToC(const std::string& fmt);
// The colour (red in the lowest byte) with its HSV value lowered or raised by the amount; alpha becomes opaque.
// Results are cached per colour and amount.
std::uint32_t darken(std::uint32_t color, float amount);
std::uint32_t lighten(std::uint32_t color, float amount);

} // namespace Util

} // namespace UI

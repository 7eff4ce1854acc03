/*
 * Places an invisible button over a laid-out node, copies the GUI's answers into the node's flags
 * and calls the hooks, next to number format and colour helpers that need no widget. Within a pass
 * the geometry, enter and exit hooks run first, then the remaining flags are refreshed, and only
 * then do the hover, activation and click hooks run, so these see the current frame. Showing,
 * hiding and drawing without an area all go through reset, which keeps old clicks from surviving.
 * All widgets share one pointer to the hovered one, and a widget clears it only when it points to
 * itself.
 */
#include "ui/widgets/qv_widget.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

namespace UI {

QvWidget* QvWidget::s_currentlyHovered = nullptr;

namespace {

// Keeps the index inside the three-entry arrays: -1 is read as 0 and 7 as 2.
int clampedButton(int button) {
    return std::clamp(button, 0, 2);
}

} // namespace

QvWidget::QvWidget(Yoga::Node* parent) : Yoga::Node(parent) {}

// The shared pointer outlives the widgets, so one destroyed while hovered would leave it dangling.
QvWidget::~QvWidget() {
    if (s_currentlyHovered == this)
        s_currentlyHovered = nullptr;
}

// Calls no hook: a widget hidden while hovered gets no onExited. Zeroing the last size makes the
// next draw with an area report a resize.
void QvWidget::reset() {
    rectHovered = hovered = active = activated = deactivated = deactivatedAfterEdit = false;
    navigatingOnActivation = false;
    lastPosition = lastSize = ImVec2{0.0f, 0.0f};
    clicked = {};
    doubleClicked = {};
    if (s_currentlyHovered == this)
        s_currentlyHovered = nullptr;
}

void QvWidget::show() {
    reset();
    Yoga::Node::show();
}

void QvWidget::hide() {
    reset();
    Yoga::Node::hide();
}

bool QvWidget::isNavigating() const {
    const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
    return application != nullptr && application->isNavigating;
}

bool QvWidget::isEnabled() const {
    return !isNavigating() || (active && !navigatingOnActivation);
}

void QvWidget::markEdited() {
    // The GUI's identifiers belong to a window: outside a frame only the widget's own state changes.
    if (ImGui::GetCurrentContext() != nullptr && ImGui::GetCurrentWindowRead() != nullptr)
        ImGui::MarkItemEdited(ImGui::GetID(getUniqueName().c_str()));
    // Call this after the frame's draw: drawItem clears the flag, so the mark holds until the next
    // draw.
    deactivatedAfterEdit = true;
}

bool QvWidget::isClicked(int button) const {
    return clicked[static_cast<std::size_t>(clampedButton(button))];
}

bool QvWidget::isDoubleClicked(int button) const {
    return doubleClicked[static_cast<std::size_t>(clampedButton(button))];
}

bool QvWidget::isDragging(int button, float threshold) const {
    // The GUI's drag test concerns the mouse as a whole; active limits it to a drag this widget
    // holds.
    return active && ImGui::IsMouseDragging(clampedButton(button), threshold);
}

void QvWidget::draw() {
    drawItem(std::nullopt);
}

void QvWidget::drawItem(std::optional<ImGuiID> id) {
    const ImVec2 position = getTopLeft();
    const ImVec2 size = getSize();
    // NaN sizes end here too. The reset matters, since otherwise a widget collapsed during a press
    // would keep reporting itself active.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) {
        reset();
        return;
    }
    ImGuiButtonFlags flags =
        ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight | ImGuiButtonFlags_MouseButtonMiddle;
    // The GUI in use marks overlap on the item itself rather than ahead of it.
    if (nextItemOverlap)
        flags |= ImGuiButtonFlags_AllowItemOverlap;
    ImGui::SetCursorScreenPos(position);
    // ImGui::InvisibleButton, with the identifier made only when it was not handed in.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (!window->SkipItems) {
        const ImGuiID item = id ? *id : window->GetID(getUniqueName().c_str());
        const ImRect box{window->DC.CursorPos,
                         ImVec2{window->DC.CursorPos.x + size.x, window->DC.CursorPos.y + size.y}};
        ImGui::ItemSize(size);
        // Both results are dropped, because the queries further down read the same facts from the
        // GUI's record of the last item.
        bool over = false, held = false;
        if (ImGui::ItemAdd(box, item))
            ImGui::ButtonBehavior(box, item, &over, &held, flags);
    }
    if (nextItemOverlap)
        ImGui::SetItemAllowOverlap();

    // A first draw at (0, 0) with size 100 by 20 reports a resize and a geometry change but no
    // move. These hooks run before the item queries, so an override that submits a GUI item of its
    // own would make the queries answer for that item.
    const bool resized = size.x != lastSize.x || size.y != lastSize.y;
    const bool moved = position.x != lastPosition.x || position.y != lastPosition.y;
    if (resized)
        onResized(size);
    if (moved)
        onMoved(position);
    if (resized || moved)
        onGeometryChanged(ImRect{position, ImVec2{position.x + size.x, position.y + size.y}});
    lastPosition = position;
    lastSize = size;

    // The rectangle test ignores popups, other active items and overlapping ones, while the plain
    // test below respects them. A widget can therefore be entered without being hovered.
    const bool inside = ImGui::IsItemHovered(ImGuiHoveredFlags_RectOnly);
    if (!rectHovered && inside)
        onEntered();
    if (rectHovered && !inside)
        onExited();
    rectHovered = inside;

    hovered = ImGui::IsItemHovered();
    // Clearing only its own entry keeps a widget drawn later from wiping out one found hovered
    // earlier in the frame.
    if (hovered)
        s_currentlyHovered = this;
    else if (s_currentlyHovered == this)
        s_currentlyHovered = nullptr;

    for (int b = 0; b < 3; ++b) {
        clicked[static_cast<std::size_t>(b)] = ImGui::IsItemClicked(b);
        // The double-click query knows nothing of items, hence the hover condition.
        doubleClicked[static_cast<std::size_t>(b)] = hovered && ImGui::IsMouseDoubleClicked(b);
    }
    activated = ImGui::IsItemActivated();
    active = ImGui::IsItemActive();
    deactivated = ImGui::IsItemDeactivated();
    // Latched when the press begins and kept while it is held, so isEnabled can tell a drag begun
    // before navigation from one begun during it.
    if (activated)
        navigatingOnActivation = isNavigating();
    if (!active)
        navigatingOnActivation = false;
    deactivatedAfterEdit = false;

    if (hovered)
        onHovered();
    if (activated)
        onActivated();
    if (deactivated)
        onDeactivated();
    // The second press of a double click is also a click, so in that frame onClicked runs and then
    // onDoubleClicked.
    for (int b = 0; b < 3; ++b)
        if (clicked[static_cast<std::size_t>(b)])
            onClicked(b);
    for (int b = 0; b < 3; ++b)
        if (doubleClicked[static_cast<std::size_t>(b)])
            onDoubleClicked(b);
}

namespace Util {

std::string fmtToC(const std::string& fmt) {
    if (fmt.empty() || fmt.front() != '{' || fmt.back() != '}')
        return fmt;
    const std::size_t colon = fmt.find(':');
    if (colon == std::string::npos)
        return fmt;
    // For "{:.2f}" the colon is at 1 and the length 6, so three characters from index 2 are kept:
    // ".2f". "{}" and "{:.1f} m" have already gone back unchanged.
    return "%" + fmt.substr(colon + 1, fmt.size() - colon - 2);
}

namespace {

struct ColorPair {
    std::uint32_t color;
    float amount;
    bool operator==(const ColorPair& other) const { return color == other.color && amount == other.amount; }
};

struct ColorPairHash {
    std::size_t operator()(const ColorPair& key) const {
        // Colour in the high half, the bits of the amount in the low half.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(key.color) << 32) |
                                        std::bit_cast<std::uint32_t>(key.amount));
    }
};

// Only grows: the interface uses a handful of colours and amounts.
std::unordered_map<ColorPair, std::uint32_t, ColorPairHash>& colorCache() {
    static std::unordered_map<ColorPair, std::uint32_t, ColorPairHash> cache;
    return cache;
}

// Saturates outside 0..1, sends NaN to 0 and truncates: 0.5 gives 127.
std::uint32_t packChannel(float x) {
    if (!(x > 0.0f))
        return 0;
    if (x >= 1.0f)
        return 255;
    return static_cast<std::uint32_t>(x * 255.0f);
}

// Converts to hue, saturation and value, subtracts delta from the value and converts back, so the
// channels keep their proportions. Red 0.6, green 0.4, blue 0.2 has hue 30 and saturation 2/3; a
// delta of 0.2 gives about 0.4, 0.267 and 0.133.
std::uint32_t changeValue(std::uint32_t color, float delta) {
    const ColorPair key{color, delta};
    auto& cache = colorCache();
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    const float r = static_cast<float>(color & 0xffu) / 255.0f;
    const float g = static_cast<float>((color >> 8) & 0xffu) / 255.0f;
    const float b = static_cast<float>((color >> 16) & 0xffu) / 255.0f;
    const float v = std::max({r, g, b});
    const float d = v - std::min({r, g, b});
    // Black has no saturation to compute, and the guard avoids 0 / 0. Lightened, it becomes a
    // grey.
    const float s = v == 0.0f ? 0.0f : d / v;
    float hue = 0.0f;
    if (d != 0.0f) {
        if (r == v)
            hue = 60.0f * (g - b) / d + (g < b ? 360.0f : 0.0f);
        else if (g == v)
            hue = 60.0f * (b - r) / d + 120.0f;
        else
            hue = 60.0f * (r - g) / d + 240.0f;
    }
    // May leave 0..1; packChannel brings the channels back, so darkening past zero ends in black.
    const float value = v - delta;
    hue = std::fmod(hue, 360.0f);
    if (hue < 0.0f)
        hue += 360.0f;
    const float sector = std::floor(hue / 60.0f);
    const float f = hue / 60.0f - sector;
    const float p = value * (1.0f - s), q = value * (1.0f - s * f), t = value * (1.0f - s * (1.0f - f));
    float out[3];
    // Each sector of 60 degrees fixes which channel is highest and which lowest; the third rises
    // as t in even sectors and falls as q in odd ones.
    switch (static_cast<int>(sector) % 6) {
    case 0:
        out[0] = value, out[1] = t, out[2] = p;
        break;
    case 1:
        out[0] = q, out[1] = value, out[2] = p;
        break;
    case 2:
        out[0] = p, out[1] = value, out[2] = t;
        break;
    case 3:
        out[0] = p, out[1] = q, out[2] = value;
        break;
    case 4:
        out[0] = t, out[1] = p, out[2] = value;
        break;
    default:
        out[0] = value, out[1] = p, out[2] = q;
        break;
    }
    const std::uint32_t result =
        packChannel(out[0]) | (packChannel(out[1]) << 8) | (packChannel(out[2]) << 16) | 0xff000000u;
    cache.emplace(key, result);
    return result;
}

} // namespace

std::uint32_t darken(std::uint32_t color, float amount) {
    return changeValue(color, amount);
}

std::uint32_t lighten(std::uint32_t color, float amount) {
    // The sign is part of the cache key, so both directions share one cache.
    return changeValue(color, -amount);
}

} // namespace Util

} // namespace UI

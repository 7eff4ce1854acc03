/*
 * Draws drag sliders for a double, a 32-bit integer and a group of three doubles, and turns mouse
 * and keyboard input into a new value within the same call. A draw keeps one order: text entry
 * bookkeeping or the base interaction pass, capture of the value at the press, drag arithmetic,
 * text entry, clamping, painting, and the edit report. The steps share clickValue, which a gesture
 * is measured from and compared with at its end, and flags that keep a closing text entry from
 * being read as a drag. The vector slider forwards to three scalar sliders and merges their
 * answers.
 */
#include "ui/widgets/number_sliders.h"

#include "ui/widgets/slider_common.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace UI {

namespace {

constexpr ImU32 kBackground = 0xff101010;
constexpr ImU32 kBackgroundHovered = 0xff161616;
constexpr ImU32 kFill = 0xff12233a;
constexpr ImU32 kFillHovered = 0xff1f3d63;
constexpr ImU32 kFillActive = 0xff284f82;
constexpr ImU32 kHandle = 0xff3c74c2;
constexpr ImU32 kDisabledBackground = 0xff222222;
constexpr ImU32 kDisabledFill = 0xff323232;
constexpr ImU32 kDisabledText = 0xff999999;
constexpr ImU32 kBorder = 0xff000000;
constexpr ImU32 kAnimated = 0xff0000ff;
constexpr float kDragThreshold = 4.0f;

// The floor keeps zero and negative values finite on a logarithmic slider: they all land at about
// -29.9.
double log2Clamped(double x) {
    return std::log2(std::max(x, 1e-9));
}

// A format the caller got wrong shows the value plainly rather than failing the frame.
template <class T> std::string formatted(const std::string& format, T v) {
    try {
        return fmt::format(fmt::runtime(format), v);
    } catch (const fmt::format_error&) {
        return fmt::format("{}", v);
    }
}

// The text entry's printf format; without a conversion in it the entry would show the format's own text.
std::string entryFormat(const std::string& format, ImGuiDataType type) {
    const std::string converted = Util::fmtToC(format);
    if (converted.find('%') != std::string::npos)
        return converted;
    return type == ImGuiDataType_S32 ? "%d" : "%g";
}

bool enterHeld() {
    return ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
           ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter));
}

bool mouseDoubleClickedOver(ImVec2 tl, ImVec2 br) {
    return ImGui::IsMouseHoveringRect(tl, br, true) && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
}

// Speed of an unbounded drag, per pixel: Shift wins over Ctrl.
double unboundedSpeed() {
    const ImGuiIO& io = ImGui::GetIO();
    if (io.KeyShift)
        return 1.0;
    if (io.KeyCtrl)
        return 0.01;
    return 0.1;
}

// The bookkeeping at the start of a draw: true when the temporary text entry is open for id, which then keeps the
// item active and the base pass does not run.
bool textEntryOpen(ImGuiID id, bool& editing, bool& activated, bool& deactivated) {
    if (ImGui::TempInputIsActive(id)) {
        activated = !editing;
        deactivated = false;
        editing = true;
        ImGui::SetActiveID(id, ImGui::GetCurrentWindow());
        return true;
    }
    // If editing is still set here, the entry has closed since the last call, which is reported
    // once as deactivated. The order matters, because the next line clears editing.
    deactivated = editing;
    editing = activated = false;
    return false;
}

// Runs the temporary text entry over the right part of the slider, painted into the node's draw list; true when a
// typed value was committed with Enter into data.
bool runTextEntry(QvWidget& slider, ImGuiID id, ImVec2 tl, ImVec2 br, float valueWidth, ImGuiDataType type, void* data,
                  const std::string& format) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float padding = ImGui::GetStyle().FramePadding.x;
    const ImRect box{ImVec2{br.x - valueWidth - 2.0f * padding, tl.y}, br};
    // The GUI in use lets a temporary entry take the item over only through a navigation input request.
    if (!ImGui::TempInputIsActive(id))
        ImGui::GetCurrentContext()->NavActivateInputId = id;
    // TempInputScalar paints into the window's current list, so the list is swapped for this one
    // call and must be put back before other items of the window draw.
    ImDrawList* own = window->DrawList;
    if (ImDrawList* list = slider.getDrawList())
        window->DrawList = list;
    const bool changed = ImGui::TempInputScalar(box, id, slider.getUniqueName().c_str(), type, data, format.c_str());
    window->DrawList = own;
    // A change seen without Enter down is not a commit, and the caller then ignores what was
    // written to data.
    return changed && enterHeld();
}

} // namespace

// ---- SliderScalar

SliderScalar::SliderScalar(Yoga::Node* parent, const std::string& label, std::optional<double> minVal,
                           std::optional<double> maxVal, const std::string& fmt)
    : QvWidget(parent), shown(SliderCommon::shownLabel(label)), minVal(minVal), maxVal(maxVal), fmt(fmt) {
    // With both bounds given, a single NaN would make hi - lo NaN, and with it each dragged value.
    if ((minVal && std::isnan(*minVal)) || (maxVal && std::isnan(*maxVal)))
        throw std::invalid_argument("SliderScalar: a bound is NaN");
    SliderCommon::layOut(*this);
}

void SliderScalar::updateFmt(const std::string& format) {
    fmt = format;
    // The cached text is matched by value alone, so a new format has to drop it; otherwise the old
    // text would stay until the value changes.
    valueTextOf.reset();
}

void SliderScalar::setColors(std::uint32_t background, std::uint32_t fill, std::uint32_t handle) {
    backgroundColor = background;
    fillColor = fill;
    handleColor = handle;
}

void SliderScalar::setStep(double snap) {
    if (std::isnan(snap))
        throw std::invalid_argument("SliderScalar.setStep: the step is NaN");
    step = std::max(snap, 0.0);
}

void SliderScalar::setResetValue(std::optional<double> reset) {
    if (reset && std::isnan(*reset))
        throw std::invalid_argument("SliderScalar.setResetValue: the value is NaN");
    resetValue = reset;
}

double SliderScalar::toSlider(double v) const {
    return logarithmic ? log2Clamped(v) : v;
}

double SliderScalar::fromSlider(double p) const {
    return logarithmic ? std::exp2(p) : p;
}

// The argument is the value unless a drag, a reset or committed text replaces it in this frame. A
// caller that does not store the returned value therefore sees the old one come back once the
// gesture ends.
SliderScalar::ReturnValue SliderScalar::draw(double argument, bool editable, bool animated) {
    if (std::isnan(argument))
        argument = value;
    const bool E = editable && !ImGui::GetIO().KeyAlt;
    double V = argument;

    const ImVec2 labelSize = ImGui::CalcTextSize(shown.c_str());
    const ImVec2 size = getSize();
    const float w = size.x, h = size.y;
    const ImVec2 tl = getTopLeft(), br = getBottomRight();
    const ImGuiID id = ImGui::GetID(getUniqueName().c_str());
    const bool DC = mouseDoubleClickedOver(tl, br);

    if (!textEntryOpen(id, textEditing, textActivated, textDeactivated))
        drawItem(id);
    const bool D = active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, kDragThreshold);
    // The gesture is anchored here: later frames work from this value and width, so rounding does
    // not build up and a layout change during a drag does not alter its speed.
    if (E && isActivated()) {
        clickValue = argument;
        clickWidth = w;
    }

    const double lo = minVal.value_or(-DBL_MAX);
    const double hi = maxVal.value_or(DBL_MAX);
    const bool bounded = minVal && maxVal;
    // bounded selects how a drag is scaled, while ranged guards the divisions by hi - lo: with
    // equal or inverted bounds no fill or handle is painted.
    const bool ranged = bounded && hi - lo > 0.0;

    // The base pass's answers for its own item: none while the text entry has taken the item over, or when no item
    // was placed (no width or height).
    const bool itemHovered = !textEditing && hovered;
    const bool itemActive = !textEditing && active;
    ImU32 background = backgroundColor.value_or(itemHovered ? kBackgroundHovered : kBackground);
    ImU32 fill = itemActive ? kFillActive : itemHovered ? kFillHovered : kFill;
    ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    if (!E) {
        background = kDisabledBackground;
        fill = kDisabledFill;
        text = kDisabledText;
    }
    // Applied after the disabled palette, so a caller's fill colour stays on a read-only slider,
    // whereas a caller's background has already given way to the disabled one.
    if (fillColor)
        fill = *fillColor;
    const ImU32 handle = handleColor.value_or(kHandle);
    ImDrawList* list = getDrawList();
    if (list != nullptr)
        list->AddRectFilled(tl, br, background, 1.0f);

    bool tail = false;
    // The base item's own release can still arrive after a commit and is swallowed here. Otherwise
    // the drag branch would rebuild V from clickValue, the value before typing, and so undo the
    // typed one.
    if (textCommitted && deactivated) {
        textCommitted = false;
        tail = true;
    } else if (E) {
        if (absolute && ranged && (active || isDeactivated())) {
            // Absolute mode maps the pointer itself: a quarter of the way along 0 to 10 gives 2.5.
            // On a logarithmic slider from 1 to 100 the middle gives 10, halfway between the
            // exponents. Clamping t holds a pointer beyond the edges at the bounds.
            const double t =
                std::clamp((static_cast<double>(ImGui::GetIO().MousePos.x) - tl.x) / (w > 1.0f ? w : 1.0f), 0.0, 1.0);
            V = logarithmic ? std::exp2(log2Clamped(lo) + (log2Clamped(hi) - log2Clamped(lo)) * t) : lo + (hi - lo) * t;
        } else if (D || isDeactivated()) {
            // The isDeactivated case lets the last frame through, when the button is up and D is
            // false. The negative threshold selects ImGui's own drag threshold; below it the delta
            // is zero, so a plain click yields clickValue.
            const double dx = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, -1.0f).x;
            if (bounded) {
                // Crossing the whole width covers the whole range: 50 of 200 pixels on 0 to 10 add
                // 2.5 to clickValue.
                const double W = clickWidth > 0.0 ? clickWidth : w;
                V = logarithmic ? std::exp2(log2Clamped(clickValue) + (log2Clamped(hi) - log2Clamped(lo)) * dx / W)
                                : clickValue + (hi - lo) * dx / W;
            } else {
                // On a logarithmic slider the speed counts powers of two, so at 0.1 per pixel ten
                // pixels double the value.
                const double speed = unboundedSpeed();
                V = logarithmic ? std::exp2(log2Clamped(clickValue) + dx * speed) : clickValue + dx * speed;
            }
        }
    }

    // Snapping runs only during a gesture, so a value passed in at rest stays as it is. It comes
    // before the clamp so that a bound wins: with step 0.6 and maximum 1, 1 snaps to 1.2 and is
    // cut back to 1. Logarithmic steps apply to the exponent: with step 1, 6 becomes 8.
    if (step > 0.0 && E && (itemActive || isDeactivated()))
        V = logarithmic ? std::exp2(std::round(log2Clamped(V) / step) * step) : std::round(V / step) * step;

    bool resetEdit = false;
    bool openEntry = textEditing;
    if (E) {
        // With a reset value a double-click restores it, otherwise it opens the text entry. Both
        // come after snapping, so reset and typed values are clamped but not rounded to the step.
        if (resetValue && DC) {
            V = *resetValue;
            resetEdit = true;
        } else if (!resetValue && DC && !D) {
            openEntry = true;
        }
    }
    if (openEntry) {
        const std::string clickText = formatted(fmt, clickValue);
        const float T = ImGui::CalcTextSize(clickText.c_str()).x;
        double typed = V;
        if (runTextEntry(*this, id, tl, br, T, ImGuiDataType_Double, &typed, entryFormat(fmt, ImGuiDataType_Double)) &&
            !std::isnan(typed)) {
            V = typed;
            // Both flags are needed: the first ends the edit in this frame, so that the comparison
            // below can report it, and the second marks the release still to come as already
            // handled.
            textDeactivated = true;
            textCommitted = true;
        }
        textEditing = ImGui::TempInputIsActive(id);
        if (textEditing)
            ImGui::CaptureKeyboardFromApp(true);
    }

    // Not std::clamp: an inverted range puts every value at the upper bound.
    V = std::min(std::max(V, lo), hi);

    if (list != nullptr) {
        if (ranged) {
            const double f = logarithmic ? (log2Clamped(V) - log2Clamped(lo)) / (log2Clamped(hi) - log2Clamped(lo))
                                         : (V - lo) / (hi - lo);
            // Bounds of -5 and 0 on a logarithmic slider both fall to the floor, which makes the
            // fraction 0 / 0; it is then painted as empty.
            const float ff = std::isfinite(f) ? static_cast<float>(f) : 0.0f;
            list->AddRectFilled(tl, ImVec2{tl.x + 1.0f + (w - 2.0f) * ff, br.y}, fill, 1.0f);
            if (E && (itemHovered || itemActive)) {
                const float g = std::round(ImGui::GetStyle().GrabMinSize);
                const float x = std::round(tl.x + (w - g) * ff);
                list->AddRectFilled(ImVec2{x, std::round(tl.y)}, ImVec2{x + g, std::round(br.y - 1.0f)}, handle, 1.0f);
            }
        }
        if (animated)
            list->AddRectFilled(tl, ImVec2{tl.x + 2.0f, br.y}, kAnimated, 0.0f);
        list->AddRect(tl, br, kBorder, 1.0f, 0, 1.0f);
        const float padding = ImGui::GetStyle().FramePadding.x;
        const float y = tl.y + h / 2.0f - labelSize.y / 2.0f;
        if (labelVisible)
            SliderCommon::paintText(list, ImVec2{tl.x + padding, y}, text, shown);
        if (valueVisible && !textEditing) {
            // Compared bit for bit: 0 and -0 read alike but are written differently.
            if (!valueTextOf || std::bit_cast<std::uint64_t>(*valueTextOf) != std::bit_cast<std::uint64_t>(V)) {
                valueText = formatted(fmt, V);
                valueTextOf = V;
            }
            const float width = ImGui::CalcTextSize(valueText.c_str()).x;
            SliderCommon::paintText(list, ImVec2{tl.x + w - width - padding, y}, text, valueText);
        }
    }

    // Built before clickValue can move on, so an edit by reset still reports the value it
    // replaced.
    ReturnValue result{V, clickValue, false, E && active && !textEditing};
    value = V;
    // A gesture counts as an edit at its end, and only if the clamped value differs from where it
    // began; a drag out and back reports nothing.
    if (E && (resetEdit || (!tail && isDeactivated() && V != clickValue))) {
        result.edited = true;
        markEdited();
    }
    // The double-click's release ends a gesture that began at the old value: from now on it began at the reset
    // value, or the release would put the old value back.
    if (resetEdit)
        clickValue = V;
    return result;
}

// ---- SliderInteger

SliderInteger::SliderInteger(Yoga::Node* parent, const std::string& label, std::optional<std::int32_t> minVal,
                             std::optional<std::int32_t> maxVal, const std::string& fmt)
    : QvWidget(parent), label(label), minVal(minVal), maxVal(maxVal), fmt(fmt) {
    SliderCommon::layOut(*this);
}

// Follows the scalar slider's order of steps in whole numbers, without logarithm, step, reset
// value or absolute mode, so a double-click leads to the text entry.
SliderInteger::ReturnValue SliderInteger::draw(std::int32_t argument, bool editable, bool animated) {
    const bool E = editable && !ImGui::GetIO().KeyAlt;
    // Worked in 64 bits so that a drag past either end clamps instead of wrapping.
    std::int64_t V = argument;

    const std::string shown = SliderCommon::shownLabel(label);
    const ImVec2 labelSize = ImGui::CalcTextSize(shown.c_str());
    const ImVec2 size = getSize();
    const float w = size.x, h = size.y;
    const ImVec2 tl = getTopLeft(), br = getBottomRight();
    const ImGuiID id = ImGui::GetID(getUniqueName().c_str());
    const bool DC = mouseDoubleClickedOver(tl, br);

    if (!textEntryOpen(id, textEditing, textActivated, textDeactivated))
        drawItem(id);
    const bool D = active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, kDragThreshold);
    if (E && isActivated())
        clickValue = argument;

    const std::int64_t lo = minVal.value_or(std::numeric_limits<std::int32_t>::min());
    const std::int64_t hi = maxVal.value_or(std::numeric_limits<std::int32_t>::max());
    const bool bounded = minVal && maxVal;
    // The full 32-bit range spans 4294967295, which fits here because both ends are held in 64
    // bits.
    const bool ranged = bounded && hi - lo > 0;

    // The base pass's answers for its own item: none while the text entry has taken the item over, or when no item
    // was placed (no width or height).
    const bool itemHovered = !textEditing && hovered;
    const bool itemActive = !textEditing && active;
    ImU32 background = itemHovered ? kBackgroundHovered : kBackground;
    ImU32 fill = itemActive ? kFillActive : itemHovered ? kFillHovered : kFill;
    ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    if (!E) {
        background = kDisabledBackground;
        fill = kDisabledFill;
        text = kDisabledText;
    }
    ImDrawList* list = getDrawList();
    if (list != nullptr)
        list->AddRectFilled(tl, br, background, 1.0f);

    bool tail = false;
    if (textCommitted && deactivated) {
        textCommitted = false;
        tail = true;
    } else if (E && (D || isDeactivated())) {
        const double dx = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, -1.0f).x;
        // Truncation treats both directions alike: on 0 to 100 over 200 pixels, 5 pixels either
        // way make 2.5 and move the value by 2. The sum starts from clickValue each time, so the
        // fraction is not lost for good: a sixth pixel makes 3.
        const double change =
            bounded ? static_cast<double>(hi - lo) * dx / (w > 0.0f ? w : 1.0f) : dx * unboundedSpeed();
        V = static_cast<std::int64_t>(clickValue) + static_cast<std::int64_t>(std::trunc(change));
    }

    if ((E && DC && !D) || textEditing) {
        const std::string clickText = formatted(fmt, clickValue);
        const float T = ImGui::CalcTextSize(clickText.c_str()).x;
        std::int32_t typed = static_cast<std::int32_t>(std::min(std::max(V, lo), hi));
        if (runTextEntry(*this, id, tl, br, T, ImGuiDataType_S32, &typed, entryFormat(fmt, ImGuiDataType_S32))) {
            V = typed;
            textDeactivated = true;
            textCommitted = true;
        }
        textEditing = ImGui::TempInputIsActive(id);
        if (textEditing)
            ImGui::CaptureKeyboardFromApp(true);
    }

    // Not std::clamp: an inverted range puts every value at the upper bound.
    V = std::min(std::max(V, lo), hi);
    // Both bounds come from 32-bit values, so after the clamp this cast loses nothing.
    const auto result32 = static_cast<std::int32_t>(V);

    if (list != nullptr) {
        if (ranged) {
            const float f = static_cast<float>(static_cast<double>(V - lo) / static_cast<double>(hi - lo));
            list->AddRectFilled(tl, ImVec2{tl.x + 1.0f + (w - 1.0f) * f, br.y}, fill, 1.0f);
            if (E && (itemHovered || itemActive)) {
                const float g = std::round(ImGui::GetStyle().GrabMinSize);
                const float x = std::round(tl.x + (w - g) * f);
                list->AddRectFilled(ImVec2{x, std::round(tl.y)}, ImVec2{x + g, std::round(br.y - 1.0f)}, kHandle, 1.0f);
            }
        }
        if (animated)
            list->AddRectFilled(tl, ImVec2{tl.x + 2.0f, br.y}, kAnimated, 0.0f);
        list->AddRect(tl, br, kBorder, 1.0f, 0, 1.0f);
        const float padding = ImGui::GetStyle().FramePadding.x;
        const float y = tl.y + h / 2.0f - labelSize.y / 2.0f;
        SliderCommon::paintText(list, ImVec2{tl.x + padding, y}, text, shown);
        if (!textEditing) {
            const std::string valueText = formatted(fmt, result32);
            const float width = ImGui::CalcTextSize(valueText.c_str()).x;
            SliderCommon::paintText(list, ImVec2{tl.x + w - width - padding, y}, text, valueText);
        }
    }

    ReturnValue result{result32, clickValue, false, E && active && !textEditing};
    value = result32;
    if (E && !tail && isDeactivated() && result32 != clickValue) {
        result.edited = true;
        markEdited();
    }
    return result;
}

// ---- SliderScalar3

SliderScalar3::SliderScalar3(Yoga::Node* parent, const std::string& label, std::optional<Vector> minVal,
                             std::optional<Vector> maxVal, const std::string& fmt)
    : QvWidget(parent) {
    const char* suffixes[3] = {" X", " Y", " Z"};
    // Each axis takes its own bounds, and its slider is created with this widget as parent. A NaN
    // bound on an axis makes that slider's constructor throw, and this one with it.
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<double> lo = minVal ? std::optional<double>((*minVal)[i]) : std::nullopt;
        const std::optional<double> hi = maxVal ? std::optional<double>((*maxVal)[i]) : std::nullopt;
        components[i] = std::make_unique<SliderScalar>(this, label + suffixes[i], lo, hi, fmt);
        components[i]->setMinHeight(20.0f);
        components[i]->setMinWidth(100.0f);
    }
}

bool SliderScalar3::isActive() const {
    return components[0]->isActive() || components[1]->isActive() || components[2]->isActive();
}

bool SliderScalar3::isActivated() const {
    return components[0]->isActivated() || components[1]->isActivated() || components[2]->isActivated();
}

bool SliderScalar3::isDeactivated() const {
    return components[0]->isDeactivated() || components[1]->isDeactivated() || components[2]->isDeactivated();
}

// This widget marks no edit on itself, so the answer has to come from the components.
bool SliderScalar3::isDeactivatedAfterEdit() const {
    return components[0]->isDeactivatedAfterEdit() || components[1]->isDeactivatedAfterEdit() ||
           components[2]->isDeactivatedAfterEdit();
}

// Each component keeps its own clickValue for its arithmetic; the one here holds the whole vector
// from before the gesture. It must be captured before the loop, because drawing replaces the
// components' states.
SliderScalar3::ReturnValue SliderScalar3::draw(const Vector& argument, bool editable) {
    // The components' states of their last draw: the one pressed in the previous frame starts the gesture.
    if (editable && isActivated())
        clickValue = argument;
    ReturnValue result{argument, clickValue, false, false};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto part = components[i]->draw(argument[i], editable, false);
        result.value[i] = part.value;
        value[i] = part.value;
        result.edited = result.edited || part.edited;
        result.editing = result.editing || part.editing;
    }
    result.clickValue = clickValue;
    return result;
}

} // namespace UI

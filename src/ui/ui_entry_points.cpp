// The bodies of the input and interface entry points of <quorvel/input.h>, and the manipulator's two of
// <quorvel/scene.h>, which the exported functions and the Python module both call. They hand a caller's events to the
// input devices and forward the interface calls; none fails or lets an exception out (a throw is logged and dropped;
// the manipulator's calls log on the "Scene" channel, the rest on the default one).
#include "ui/ui_entry_points.h"

#include "foundation/boundary.h"
#include "ui/graph_views.h"
#include "ui/input/keyboard_input.h"
#include "ui/input/mouse_input.h"
#include "ui/manipulator/manipulator_requests.h"
#include "ui/util2d.h"

#include <imgui.h>

#include <utility>

using Quorvel::Boundary::guarded;

namespace {

// Runs the callable on the default channel and returns nothing, so functions with a result let the
// lambda write to a local captured by reference. The local's initial value is then what a caller
// receives after a throw. Because of noexcept, an exception that got past guarded would end the
// process.
template <class F> void deliver(const char* what, F&& run) noexcept {
    guarded(QvLoggingName::kDefault, what, std::forward<F>(run));
}

} // namespace

namespace Quorvel::Entry {

void keyboardPressed(const Quorvel::KeyboardInput::KeyEvent& event) {
    deliver("QvKeyboardPressed", [&] { Quorvel::KeyboardInput::pressEvent(event); });
}

void keyboardReleased(const Quorvel::KeyboardInput::KeyEvent& event) {
    deliver("QvKeyboardReleased", [&] { Quorvel::KeyboardInput::releaseEvent(event); });
}

void keyboardRepeated(const Quorvel::KeyboardInput::KeyEvent& event) {
    deliver("QvKeyboardRepeated", [&] { Quorvel::KeyboardInput::repeatEvent(event); });
}

void keyboardChar(const Quorvel::KeyboardInput::CharEvent& event) {
    deliver("QvKeyboardChar", [&] { Quorvel::KeyboardInput::charEvent(event); });
}

void keyboardFocusChanged(bool focused) {
    deliver("QvKeyboardFocusChanged", [&] { Quorvel::KeyboardInput::focusEvent(focused); });
}

void mousePressed(const Quorvel::MouseInput::ButtonEvent& event) {
    deliver("QvMousePressed", [&] { Quorvel::MouseInput::pressEvent(event); });
}

void mouseReleased(const Quorvel::MouseInput::ButtonEvent& event) {
    deliver("QvMouseReleased", [&] { Quorvel::MouseInput::releaseEvent(event); });
}

void mouseMoved(const Quorvel::MouseInput::MoveEvent& event) {
    deliver("QvMouseMoved", [&] { Quorvel::MouseInput::moveEvent(event); });
}

void mouseScrolled(const Quorvel::MouseInput::ScrollEvent& event) {
    deliver("QvMouseScrolled", [&] { Quorvel::MouseInput::scrollEvent(event); });
}

// A throw leaves the default-constructed hit as the result.
QvRaycastHit mouseRaycast() {
    QvRaycastHit hit;
    deliver("QvMouseRaycast", [&] { hit = Quorvel::MouseInput::raycast(); });
    return hit;
}

std::vector<QvEntity> mouseRectangleOverlap(Quorvel::Math::Vector2<double> corner,
                                            Quorvel::Math::Vector2<double> oppositeCorner, QvEntity viewport) {
    // Assigned once the overlap call has returned, so a throw gives an empty list and not a
    // partial one.
    std::vector<QvEntity> entities;
    deliver("QvMouseRectangleOverlap",
            [&] { entities = Quorvel::MouseInput::rectangleOverlap(corner, oppositeCorner, viewport); });
    return entities;
}

std::string getFont() {
    std::string font;
    deliver("QvGetFont", [&] { font = Quorvel::Util2D::getFont(); });
    return font;
}

bool pushFont(const std::string& name) {
    // False covers both a push that was refused and one that threw.
    bool pushed = false;
    deliver("QvPushFont", [&] { pushed = Quorvel::Util2D::pushFont(name); });
    return pushed;
}

bool uiIsAnyItemHovered() {
    // The context test has to come first, as GetIO asserts without a current context.
    // WantCaptureMouse is broader than a hovered item: it is also true over an empty part of a
    // window or while a drag that began in the interface continues. ImGui updates it in NewFrame,
    // so between frames the answer is that of the last one begun in the current context.
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureMouse;
}

QvStatus uiDependencyGraph(void* layoutNode) {
    // A null node is turned away before the guarded call, so this case returns kFailure without a
    // log entry.
    if (layoutNode == nullptr)
        return kFailure;
    // Starts as kFailure so that a throw while drawing reports failure; otherwise the graph's own
    // status replaces it.
    QvStatus status = kFailure;
    deliver("QvUIDependencyGraph", [&] { status = Quorvel::Renderer2D::renderDependencyGraph(layoutNode); });
    return status;
}

QvStatus uiSceneGraph(void* layoutNode) {
    if (layoutNode == nullptr)
        return kFailure;
    // Same scheme as the dependency graph: kFailure stands unless renderSceneGraph returns a
    // status.
    QvStatus status = kFailure;
    deliver("QvUISceneGraph", [&] { status = Quorvel::Renderer2D::renderSceneGraph(layoutNode); });
    return status;
}

QvStatus manipulatorEnter() {
    // This form of guarded hands back a status directly, with kSuccess given for the case of a
    // throw, the opposite of the graph functions above. A caller therefore cannot tell a dropped
    // exception from a successful enter by the status; the log shows it.
    return guarded(QvLoggingName::kScene, "QvManipulatorEnter", kSuccess,
                   [] { return Quorvel::ManipulatorSystem::enter(); });
}

QvStatus manipulatorExit() {
    // As with enter, a throw is reported as kSuccess, while a status that exit returns normally is
    // passed on unchanged.
    return guarded(QvLoggingName::kScene, "QvManipulatorExit", kSuccess,
                   [] { return Quorvel::ManipulatorSystem::exit(); });
}

} // namespace Quorvel::Entry

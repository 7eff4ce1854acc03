// Exported entry points for input and the interface. They hand the host's events to the input devices and forward
// the interface calls; none fails or lets an exception out (a throw is logged and dropped).
#include <quorvel/input.h>

#include "runtime/c_interface/boundary.h"
#include "ui/console_stubs.h"
#include "ui/graph_views.h"
#include "ui/input/keyboard_input.h"
#include "ui/input/mouse_input.h"
#include "ui/util2d.h"

#include <imgui.h>

#include <utility>

namespace {

template <class F> void deliver(const char* what, F&& run) noexcept {
    Quorvel::Boundary::guarded(QvLoggingName::kDefault, what, std::forward<F>(run));
}

} // namespace

void QvKeyboardPressed(const Quorvel::KeyboardInput::KeyEvent& event) {
    deliver("QvKeyboardPressed", [&] { Quorvel::KeyboardInput::pressEvent(event); });
}

void QvKeyboardReleased(const Quorvel::KeyboardInput::KeyEvent& event) {
    deliver("QvKeyboardReleased", [&] { Quorvel::KeyboardInput::releaseEvent(event); });
}

void QvKeyboardRepeated(const Quorvel::KeyboardInput::KeyEvent& event) {
    deliver("QvKeyboardRepeated", [&] { Quorvel::KeyboardInput::repeatEvent(event); });
}

void QvKeyboardChar(const Quorvel::KeyboardInput::CharEvent& event) {
    deliver("QvKeyboardChar", [&] { Quorvel::KeyboardInput::charEvent(event); });
}

void QvKeyboardFocusChanged(bool focused) {
    deliver("QvKeyboardFocusChanged", [&] { Quorvel::KeyboardInput::focusEvent(focused); });
}

std::string QvKeyboardKeyToString(Quorvel::KeyboardInput::Key key) {
    return Quorvel::KeyboardInput::toString(key);
}

void QvMousePressed(const Quorvel::MouseInput::ButtonEvent& event) {
    deliver("QvMousePressed", [&] { Quorvel::MouseInput::pressEvent(event); });
}

void QvMouseReleased(const Quorvel::MouseInput::ButtonEvent& event) {
    deliver("QvMouseReleased", [&] { Quorvel::MouseInput::releaseEvent(event); });
}

void QvMouseMoved(const Quorvel::MouseInput::MoveEvent& event) {
    deliver("QvMouseMoved", [&] { Quorvel::MouseInput::moveEvent(event); });
}

void QvMouseScrolled(const Quorvel::MouseInput::ScrollEvent& event) {
    deliver("QvMouseScrolled", [&] { Quorvel::MouseInput::scrollEvent(event); });
}

QvRaycastHit QvMouseRaycast() {
    QvRaycastHit hit;
    deliver("QvMouseRaycast", [&] { hit = Quorvel::MouseInput::raycast(); });
    return hit;
}

std::vector<QvEntity> QvMouseRectangleOverlap(Quorvel::Math::Vector2<double> corner,
                                              Quorvel::Math::Vector2<double> oppositeCorner, QvEntity viewport) {
    std::vector<QvEntity> entities;
    deliver("QvMouseRectangleOverlap",
            [&] { entities = Quorvel::MouseInput::rectangleOverlap(corner, oppositeCorner, viewport); });
    return entities;
}

std::string QvGetFont() {
    std::string font;
    deliver("QvGetFont", [&] { font = Quorvel::Util2D::getFont(); });
    return font;
}

bool QvPushFont(const std::string& name) {
    bool pushed = false;
    deliver("QvPushFont", [&] { pushed = Quorvel::Util2D::pushFont(name); });
    return pushed;
}

Quorvel::MouseInput::Cursor QvUIGetMouseCursor() {
    return Quorvel::MouseInput::getCursor();
}

void QvUISetMouseCursor(Quorvel::MouseInput::Cursor cursor) {
    Quorvel::MouseInput::setCursor(cursor);
}

bool QvUIIsAnyItemHovered() {
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureMouse;
}

QvStatus QvUIDependencyGraph(void* layoutNode) {
    if (layoutNode == nullptr)
        return kFailure;
    QvStatus status = kFailure;
    deliver("QvUIDependencyGraph", [&] { status = Quorvel::Renderer2D::renderDependencyGraph(layoutNode); });
    return status;
}

QvStatus QvUISceneGraph(void* layoutNode) {
    if (layoutNode == nullptr)
        return kFailure;
    QvStatus status = kFailure;
    deliver("QvUISceneGraph", [&] { status = Quorvel::Renderer2D::renderSceneGraph(layoutNode); });
    return status;
}

int QvUIConsole(int flags) {
    return ImGuiExt::Console(flags);
}

void QvUIConsoleClear() {
    ImGuiExt::ConsoleClear();
}

void QvUITextEditor() {
    ImGuiExt::TextEditor();
}

std::string QvUITextEditorGetText() {
    return ImGuiExt::TextEditorGetText();
}

// Exported entry points for input and the interface: thin calls of the interface's own definitions, which the
// Python module calls too (ui/ui_entry_points.h); none fails or lets an exception out.
#include <quorvel/input.h>

#include "ui/console_stubs.h"
#include "ui/input/keyboard_input.h"
#include "ui/input/mouse_input.h"
#include "ui/ui_entry_points.h"

void QvKeyboardPressed(const Quorvel::KeyboardInput::KeyEvent& event) {
    Quorvel::Entry::keyboardPressed(event);
}

void QvKeyboardReleased(const Quorvel::KeyboardInput::KeyEvent& event) {
    Quorvel::Entry::keyboardReleased(event);
}

void QvKeyboardRepeated(const Quorvel::KeyboardInput::KeyEvent& event) {
    Quorvel::Entry::keyboardRepeated(event);
}

// Typed characters travel as a CharEvent, a type of their own, so a host reports them apart from
// the KeyEvent of a press, release or repeat.
void QvKeyboardChar(const Quorvel::KeyboardInput::CharEvent& event) {
    Quorvel::Entry::keyboardChar(event);
}

void QvKeyboardFocusChanged(bool focused) {
    Quorvel::Entry::keyboardFocusChanged(focused);
}

// Calls the keyboard unit directly, not through Entry like the event functions above, and returns
// a string the caller owns.
std::string QvKeyboardKeyToString(Quorvel::KeyboardInput::Key key) {
    return Quorvel::KeyboardInput::toString(key);
}

void QvMousePressed(const Quorvel::MouseInput::ButtonEvent& event) {
    Quorvel::Entry::mousePressed(event);
}

void QvMouseReleased(const Quorvel::MouseInput::ButtonEvent& event) {
    Quorvel::Entry::mouseReleased(event);
}

void QvMouseMoved(const Quorvel::MouseInput::MoveEvent& event) {
    Quorvel::Entry::mouseMoved(event);
}

void QvMouseScrolled(const Quorvel::MouseInput::ScrollEvent& event) {
    Quorvel::Entry::mouseScrolled(event);
}

QvRaycastHit QvMouseRaycast() {
    return Quorvel::Entry::mouseRaycast();
}

// The two corners have the same type and are passed on in the order given; no sorting into minimum
// and maximum happens here.
std::vector<QvEntity> QvMouseRectangleOverlap(Quorvel::Math::Vector2<double> corner,
                                              Quorvel::Math::Vector2<double> oppositeCorner, QvEntity viewport) {
    return Quorvel::Entry::mouseRectangleOverlap(corner, oppositeCorner, viewport);
}

std::string QvGetFont() {
    return Quorvel::Entry::getFont();
}

bool QvPushFont(const std::string& name) {
    return Quorvel::Entry::pushFont(name);
}

// This getter and the setter below both go to MouseInput directly, so they must keep addressing
// the same cursor setting.
Quorvel::MouseInput::Cursor QvUIGetMouseCursor() {
    return Quorvel::MouseInput::getCursor();
}

void QvUISetMouseCursor(Quorvel::MouseInput::Cursor cursor) {
    Quorvel::MouseInput::setCursor(cursor);
}

bool QvUIIsAnyItemHovered() {
    return Quorvel::Entry::uiIsAnyItemHovered();
}

// The node crosses the interface as an untyped pointer, so the compiler cannot catch a pointer to
// something else. It is forwarded without a cast or a null check, and the caller keeps ownership.
QvStatus QvUIDependencyGraph(void* layoutNode) {
    return Quorvel::Entry::uiDependencyGraph(layoutNode);
}

QvStatus QvUISceneGraph(void* layoutNode) {
    return Quorvel::Entry::uiSceneGraph(layoutNode);
}

// The console and text editor calls go to ImGuiExt directly; the flags and the returned int pass
// through unchanged.
int QvUIConsole(int flags) {
    return ImGuiExt::Console(flags);
}

void QvUIConsoleClear() {
    ImGuiExt::ConsoleClear();
}

void QvUITextEditor() {
    ImGuiExt::TextEditor();
}

// Returned by value, so the text the caller holds does not change with later edits.
std::string QvUITextEditorGetText() {
    return ImGuiExt::TextEditorGetText();
}

// The exported entry points through which a host hands mouse and keyboard input to the core, and the calls of the
// interface family (GUI fonts, the mouse cursor, graph views, console stubs). Called on the thread that called
// QvInit, after it. None of them fails or throws: unknown key codes are named "UNKNOWN", unknown fonts give false.
#pragma once

#include <quorvel/export.h>
#include <quorvel/input_events.h>
#include <quorvel/math/vector.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>

#include <string>
#include <vector>

// Key state, the GUI and the key's window event with value "PRESS", "RELEASE" or "REPEAT" (a repeat only delivers
// its event).
QV_EXPORT void QvKeyboardPressed(const Quorvel::KeyboardInput::KeyEvent& event);
QV_EXPORT void QvKeyboardReleased(const Quorvel::KeyboardInput::KeyEvent& event);
QV_EXPORT void QvKeyboardRepeated(const Quorvel::KeyboardInput::KeyEvent& event);
// A typed character for the GUI; no window event.
QV_EXPORT void QvKeyboardChar(const Quorvel::KeyboardInput::CharEvent& event);
QV_EXPORT void QvKeyboardFocusChanged(bool focused);
// "ESCAPE", "A", "KP_0" and so on; "UNKNOWN" for a code without a name. May be called before QvInit.
QV_EXPORT std::string QvKeyboardKeyToString(Quorvel::KeyboardInput::Key key);

// Buttons, moves and wheel turns: the mouse record, the GUI, the scene picks and the window event. A button value
// outside 0 to 32 is ignored.
QV_EXPORT void QvMousePressed(const Quorvel::MouseInput::ButtonEvent& event);
QV_EXPORT void QvMouseReleased(const Quorvel::MouseInput::ButtonEvent& event);
QV_EXPORT void QvMouseMoved(const Quorvel::MouseInput::MoveEvent& event);
QV_EXPORT void QvMouseScrolled(const Quorvel::MouseInput::ScrollEvent& event);
// What the current pick ray hits in the current scene; the null entity when nothing.
QV_EXPORT QvRaycastHit QvMouseRaycast();
// The entities under a screen rectangle of the viewport (null: the viewport under the pointer); empty without a
// viewport, a scene or bodies.
QV_EXPORT std::vector<QvEntity> QvMouseRectangleOverlap(Quorvel::Math::Vector2<double> corner,
                                                        Quorvel::Math::Vector2<double> oppositeCorner,
                                                        QvEntity viewport);

// The current GUI font's name: one of the interface's font names, or "Unknown" for any other font or without a GUI
// context.
QV_EXPORT std::string QvGetFont();
// Pushes the interface's font of that name in the current GUI window; false for a name the interface does not know,
// a font that is not loaded, or outside a GUI window.
QV_EXPORT bool QvPushFont(const std::string& name);
QV_EXPORT Quorvel::MouseInput::Cursor QvUIGetMouseCursor();
// The requested cursor shape, for this GUI frame only; shapes up to kNotAllowed also go to the GUI.
QV_EXPORT void QvUISetMouseCursor(Quorvel::MouseInput::Cursor cursor);
// Whether the last GUI frame wanted the mouse (the GUI's WantCaptureMouse); false without a GUI context.
QV_EXPORT bool QvUIIsAnyItemHovered();
// Draws the dependency-graph or scene-graph view into a layout node, creating the view on first use. A null node
// draws and creates nothing (kSuccess); outside a GUI window the call warns and gives kFailure.
QV_EXPORT QvStatus QvUIDependencyGraph(void* layoutNode);
QV_EXPORT QvStatus QvUISceneGraph(void* layoutNode);
// Stubs kept for hosts that call them: draws nothing and returns 0; do nothing; empty text.
QV_EXPORT int QvUIConsole(int flags);
QV_EXPORT void QvUIConsoleClear();
QV_EXPORT void QvUITextEditor();
QV_EXPORT std::string QvUITextEditorGetText();

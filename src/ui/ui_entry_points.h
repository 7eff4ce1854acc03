// The input and interface entry points, one definition for the exported functions of <quorvel/input.h> (and the
// manipulator's two of <quorvel/scene.h>) and for the Python module. Each is named after its exported function (see
// foundation/boundary.h) and behaves as documented there; nothing throws. Main thread only.
#pragma once

#include <quorvel/input_events.h>
#include <quorvel/math/vector.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>

#include <string>
#include <vector>

namespace Quorvel::Entry {

void keyboardPressed(const KeyboardInput::KeyEvent& event);
void keyboardReleased(const KeyboardInput::KeyEvent& event);
void keyboardRepeated(const KeyboardInput::KeyEvent& event);
void keyboardChar(const KeyboardInput::CharEvent& event);
void keyboardFocusChanged(bool focused);
void mousePressed(const MouseInput::ButtonEvent& event);
void mouseReleased(const MouseInput::ButtonEvent& event);
void mouseMoved(const MouseInput::MoveEvent& event);
void mouseScrolled(const MouseInput::ScrollEvent& event);
QvRaycastHit mouseRaycast();
std::vector<QvEntity> mouseRectangleOverlap(Math::Vector2<double> corner, Math::Vector2<double> oppositeCorner,
                                            QvEntity viewport);
std::string getFont();
bool pushFont(const std::string& name);
bool uiIsAnyItemHovered();
QvStatus uiDependencyGraph(void* layoutNode);
QvStatus uiSceneGraph(void* layoutNode);
QvStatus manipulatorEnter();
QvStatus manipulatorExit();

} // namespace Quorvel::Entry

// The mouse device: the host's buttons, moves and wheel turns handed to the mouse state, the GUI, the scene picks and
// the window events; the two scene queries under the pointer; and the requested cursor shape.
//
// The cursor is final. The host entry points and the queries are stand-ins until the input devices, viewports and
// physics queries arrive: events are accepted and routed nowhere, the pick hits nothing and a rectangle covers no
// entity. Main thread only.
#pragma once

#include <quorvel/input_events.h>
#include <quorvel/math/vector.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>

#include <vector>

namespace Quorvel::MouseInput {

void pressEvent(const ButtonEvent& event);
void releaseEvent(const ButtonEvent& event);
void moveEvent(const MoveEvent& event);
void scrollEvent(const ScrollEvent& event);

// What the focused viewport's mouse ray hits in the current scene.
QvRaycastHit raycast();
// The entities seen through the rectangle of the viewport (null: the viewport under the pointer).
std::vector<QvEntity> rectangleOverlap(const Math::Vector2<double>& corner, const Math::Vector2<double>& oppositeCorner,
                                       QvEntity viewport);

// The requested shape, kArrow until one is set. The interface layer will set it back to kArrow at the start of
// every GUI frame.
void setCursor(Cursor cursor);
Cursor getCursor();

} // namespace Quorvel::MouseInput

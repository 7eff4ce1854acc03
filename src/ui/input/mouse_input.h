// The mouse device: the host's buttons, moves and wheel turns handed to the mouse record, the GUI, the scene picks
// and the window events; the two scene queries under the pointer; and the requested cursor shape.
//
// The GUI is Dear ImGui 1.86, fed through MousePos, MouseDown and MouseWheel. The pick ray comes from the viewport
// maps the composition root registers (QvViewportMaps); the hover pick and the rectangle overlap are physics
// queries in the current scene's physics scene. Buttons are values 0 to 32, held as bits; a value outside that range
// is ignored whole. A release reports the button released and clears only its bit. Main thread only.
#pragma once

#include "records/input_records.h"
#include "records/window_event_records.h"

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

// What the device's current pick ray hits in the current scene; nothing without a viewport, a ray or a scene.
QvRaycastHit raycast();
// The entities whose shapes touch the volume seen through the rectangle of the viewport (null: the viewport of the
// current pick ray), cut to the depth of the scene's bodies. Empty without a viewport, a scene or bodies.
std::vector<QvEntity> rectangleOverlap(const Math::Vector2<double>& corner, const Math::Vector2<double>& oppositeCorner,
                                       QvEntity viewport);

// The window event of the device: type from the button (a left, middle or right one) or else from the held
// buttons, modifiers and the pointer, scene and hit fields; value "PRESS" or "RELEASE".
QvWindowEvent deviceToWindowEvent(const Device& device, bool pressed, Button button);
// The point at the distance along the ray, taken into the current scene's frame; zero without a scene or a ray.
Math::Vector3d positionOnPlane(const Math::Vector3d& origin, const Math::Vector3d& direction, double distance);
// Cuts the eight corners of a view volume (near four, then far four) to the depth of the scene's bodies; false
// when they are not eight, the scene has no bodies, or the bodies lie wholly outside the volume's depth.
bool trimToBounds(std::vector<Math::Vector3d>& points, QvEntity scene);

// Cursors up to kNotAllowed are also handed to the GUI. getCursor gives the GUI's shape when it is not the arrow,
// else the one requested; resetCursor (at the start of every GUI frame) makes a request last one frame.
void setCursor(Cursor cursor);
Cursor getCursor();
void resetCursor();

} // namespace Quorvel::MouseInput

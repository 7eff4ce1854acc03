// The records of the input devices. The two devices live in the registry context from InputSystem::init to
// InputSystem::destroy; QvInputState (the last hover hit and the requested cursor) is made on first use, so that the
// cursor works before start-up as after it.
#pragma once

#include <quorvel/input_events.h>
#include <quorvel/math/vector.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>

#include <bitset>
#include <cstdint>
#include <vector>

namespace Quorvel::KeyboardInput {

struct Device {
    // One bit per code 0 to 121, set while the key is held.
    std::bitset<122> keys;
    // Of the last press or release.
    std::int32_t modifiers{kModifierNone};
};

} // namespace Quorvel::KeyboardInput

namespace Quorvel::MouseInput {

struct Device {
    QvEntity hitEntity{QvNull};
    QvEntity viewportEntity{QvNull};
    QvEntity cameraEntity{QvNull};
    // Captured at a press; null once no button is held.
    QvEntity pressViewport{QvNull};
    double time{0.0};
    double pressTime{0.0};
    double releaseTime{0.0};
    Math::Vector2i mousePosition;
    Math::Vector2i mouseDeltaPosition;
    Math::Vector2i mouseRelativePosition;
    Math::Vector3d mousePosition3d;
    // Previous drag point minus the current one.
    Math::Vector3d mouseDeltaPosition3d;
    Math::Vector3d mousePivot3d;
    Math::Vector3d mouseRelativePosition3d;
    Math::Vector3d rayOrigin;
    Math::Vector3d rayDirection;
    Math::Vector3d hitPosition;
    Math::Vector3d hitRelativePosition;
    Math::Vector3d hitNormal;
    double hitDistance{0.0};
    Math::Vector2i pressPosition;
    Math::Vector3d pressPosition3d;
    // How far along the pick ray a drag moves.
    double pressDistance{0.0};
    // Button bits pressed and not yet released.
    std::int32_t buttons{NoButton};
    std::int32_t previousButtons{NoButton};
    std::int32_t modifiers{KeyboardInput::kModifierNone};
    Math::Vector2<float> scrollOffset;
    // One bit per button value 0 to 32.
    std::bitset<33> heldButtons;
};

} // namespace Quorvel::MouseInput

struct QvInputState {
    QvRaycastHit lastHit;
    Quorvel::MouseInput::Cursor cursor{Quorvel::MouseInput::Cursor::kArrow};
};

// How the mouse reaches the viewports, which live in a subsystem above the input devices: the composition root
// registers these at start-up. Without them the pointer is over no viewport.
struct QvViewportMaps {
    // The world ray through a window pixel (unit direction), all zero when none can be made.
    void (*mapFrom)(QvEntity viewport, const Quorvel::Math::Vector2i& pixel, Quorvel::Math::Vector3d& origin,
                    Quorvel::Math::Vector3d& direction){nullptr};
    // The eight world corners under a window rectangle (near four, then far four), or fewer when some are not finite.
    std::vector<Quorvel::Math::Vector3d> (*mapFromRect)(QvEntity viewport, const Quorvel::Math::Vector2d& corner,
                                                        const Quorvel::Math::Vector2d& oppositeCorner){nullptr};
    QvEntity (*camera)(QvEntity viewport){nullptr};
    QvEntity (*focusedViewport)(QvEntity window){nullptr};
};

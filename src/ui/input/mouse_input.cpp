/*
 * Turns the host's button, move and wheel events into updates of one shared Device record, then
 * feeds the GUI and emits a window event copied from that record. Press, move and release first
 * rebuild the pick ray through the registered viewport maps. A move with no button held raycasts
 * the scene and stores the hit; a press does not raycast but starts from that stored hit, and a
 * move with a button held follows the ray at the distance fixed by the press. Picks and rectangle
 * queries share one conversion into the scene's physics frame. The last hit and the requested
 * cursor live in QvInputState between calls.
 */
#include "ui/input/mouse_input.h"

#include "foundation/context_records.h"
#include "foundation/math/transforms.h"
#include "foundation/registry/globals.h"
#include "physics/physics_system.h"
#include "records/drawable.h"
#include "records/manipulator_records.h"
#include "records/transform_records.h"
#include "scene/current_scene.h"
#include "scene/scale_conversions.h"
#include "ui/input/window_events.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvel::MouseInput {

namespace {

using Math::Vector3d;

// a - b, each component held to the int range: positions at opposite ends of it differ by more than an int holds.
Math::Vector2i difference(const Math::Vector2i& a, const Math::Vector2i& b) {
    // Widening one operand makes the subtraction 64 bits wide: 2000000000 - (-2000000000) gives
    // 4000000000, which is then held to 2147483647 instead of overflowing.
    Math::Vector2i out;
    for (std::size_t i = 0; i < 2; ++i)
        out[i] = static_cast<int>(std::clamp<long long>(static_cast<long long>(a[i]) - b[i],
                                                         std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    return out;
}

// EnTT's context emplace returns the object already there, so the first call creates the state and
// later calls keep its lastHit and cursor.
QvInputState& state() {
    return QvGlobals->ctx().emplace<QvInputState>();
}

Device* device() {
    return QvGlobals->ctx().find<Device>();
}

const QvViewportMaps* maps() {
    return QvGlobals->ctx().find<QvViewportMaps>();
}

// A zero direction is how the record says "no ray", so the drag, pick and plane functions test it
// before they normalize. The tolerance applies to each component, not to the length.
bool isZero(const Vector3d& v) {
    return std::abs(v[0]) <= 1e-6 && std::abs(v[1]) <= 1e-6 && std::abs(v[2]) <= 1e-6;
}

// Press and release test this before they use the value as an index into heldButtons, so a refused
// button changes neither the record nor the GUI.
bool fitsHeld(Button button) {
    return button >= 0 && button <= 32;
}

// Press and release map the same way, so a button the GUI was told is down is the one it is told is up.
int guiButton(Button button) {
    // ImGui's slots are 0 for left, 1 for right and 2 for middle; every other button shares the
    // middle slot.
    switch (button) {
    case LeftButton:
        return 0;
    case RightButton:
        return 1;
    default:
        return 2;
    }
}

double now() {
    const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
    return application != nullptr ? application->currentTime : 0.0;
}

bool navigating() {
    const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
    return application != nullptr && application->isNavigating;
}

QvEntity currentScene() {
    return Scene::findCurrentScene();
}

// s x (R^-1 p): the current scene's physics frame.
Vector3d toScenePoint(QvEntity scene, const Vector3d& p) {
    const double s = Scene::getSceneScale(scene);
    // The rest matrix is undone before the scale is applied. Without a rest component the point is
    // only scaled: with s = 0.01, (100, 0, 0) becomes (1, 0, 0).
    const auto* rest = QvRegistry.try_get<QvRestComponent>(scene);
    const Vector3d local = rest != nullptr ? Math::transformPoint(rest->matrix.inverted(), p) : p;
    return local * s;
}

void setHovered(QvEntity entity) {
    if (auto* manipulator = QvGlobals->ctx().find<QvManipulator>())
        manipulator->hovered = entity;
}

// The pick ray of the viewport into the device.
void pickRay(Device& mouse, QvEntity viewport) {
    Vector3d origin;
    Vector3d direction;
    const QvViewportMaps* registered = maps();
    // When there is no map or no viewport, origin and direction keep their initial zeros, and the
    // test below treats that as a miss.
    if (registered != nullptr && registered->mapFrom != nullptr && viewport != QvNull)
        registered->mapFrom(viewport, mouse.mousePosition, origin, direction);
    // A miss also clears the viewport and camera, which the callers read as "the pointer is over
    // no viewport".
    if (isZero(direction)) {
        mouse.rayOrigin = {};
        mouse.rayDirection = {};
        mouse.viewportEntity = QvNull;
        mouse.cameraEntity = QvNull;
        return;
    }
    mouse.viewportEntity = viewport;
    // registered needs no null test here, because a direction other than zero can only have come
    // from its mapFrom.
    mouse.cameraEntity = registered->camera != nullptr ? registered->camera(viewport) : QvNull;
    mouse.rayOrigin = origin;
    mouse.rayDirection = direction;
}

QvEntity focusedViewport(QvEntity window) {
    const QvViewportMaps* registered = maps();
    return registered != nullptr && registered->focusedViewport != nullptr && window != QvNull
               ? registered->focusedViewport(window)
               : QvNull;
}

// Clearing lastHit matters for the next press, which then reuses the earlier press distance
// instead of taking a new one from a hit. mousePosition3d and mousePivot3d keep their last values.
void clearHover(Device& mouse) {
    state().lastHit = {};
    mouse.hitEntity = QvNull;
    mouse.hitPosition = {};
    mouse.hitRelativePosition = {};
    mouse.hitNormal = {};
    mouse.hitDistance = 0.0;
}

void dragPath(Device& mouse) {
    if (mouse.viewportEntity == QvNull || isZero(mouse.rayDirection)) {
        mouse.mouseDeltaPosition3d = {};
        mouse.mouseRelativePosition3d = {};
        return;
    }
    // The distance stays the one fixed at the press, so the dragged point keeps its depth along
    // the ray whatever now lies under the pointer.
    const Vector3d p = positionOnPlane(mouse.rayOrigin, mouse.rayDirection, mouse.pressDistance);
    // The delta is the previous point minus the new one, so it has to be taken before
    // mousePosition3d is overwritten.
    mouse.mouseDeltaPosition3d = mouse.mousePosition3d - p;
    mouse.mousePosition3d = p;
    mouse.mouseRelativePosition3d = p - mouse.pressPosition3d;
}

void hoverPath(Device& mouse) {
    // raycast reads the ray from the device record, so pickRay must have stored the current one
    // before this runs. On a miss the default hit overwrites the old fields and the hovered entity
    // becomes null.
    const QvRaycastHit hit = raycast();
    state().lastHit = hit;
    mouse.hitEntity = hit.entity;
    mouse.mousePosition3d = hit.position;
    mouse.hitPosition = hit.position;
    mouse.mousePivot3d = hit.relativePosition;
    mouse.hitRelativePosition = hit.relativePosition;
    mouse.hitNormal = hit.normal;
    mouse.hitDistance = hit.distance;
    setHovered(hit.entity);
    // The entity is checked for validity before its components are queried. Writing through patch,
    // rather than to the component directly, notifies listeners for updates of that component.
    if (hit.entity != QvNull && QvRegistry.valid(hit.entity) &&
        QvRegistry.all_of<QvDrawableChangedComponent>(hit.entity))
        QvRegistry.patch<QvDrawableChangedComponent>(hit.entity, [](auto& changed) { changed.value = true; });
}

const char* buttonName(std::int32_t button) {
    if (button == RightButton)
        return "RIGHTMOUSE";
    if (button == MiddleButton)
        return "MIDDLEMOUSE";
    return "LEFTMOUSE";
}

void guiButtonState(Button button, bool down) {
    if (ImGui::GetCurrentContext() != nullptr)
        ImGui::GetIO().MouseDown[guiButton(button)] = down;
    // Runs after MouseDown is written, so that a script's empty GUI frame already sees the new
    // button state.
    KeyboardInput::scriptFrame();
}

} // namespace

void pressEvent(const ButtonEvent& event) {
    Device* mouse = device();
    if (mouse == nullptr || !fitsHeld(event.button))
        return;
    mouse->time = mouse->pressTime = now();
    mouse->mousePosition = event.position;
    mouse->mouseDeltaPosition = {};
    mouse->mouseRelativePosition = {};
    mouse->buttons |= event.button;
    mouse->modifiers = event.modifiers;
    mouse->pressPosition = event.position;
    mouse->heldButtons.set(static_cast<std::size_t>(event.button));
    // The viewport under the press is kept for the whole drag: moves and the release cast their
    // rays through it even when the pointer has left it.
    mouse->pressViewport = focusedViewport(event.window);
    pickRay(*mouse, mouse->pressViewport);
    mouse->mouseDeltaPosition3d = {};
    mouse->mouseRelativePosition3d = {};
    guiButtonState(event.button, true);
    // lastHit comes from the latest move. If that move was over an entity, its point and distance
    // become the start of the drag; otherwise the distance of an earlier press is reused along the
    // new ray.
    if (state().lastHit.entity != QvNull) {
        mouse->pressPosition3d = mouse->mousePosition3d;
        mouse->pressDistance = mouse->hitDistance;
    } else {
        mouse->pressPosition3d = positionOnPlane(mouse->rayOrigin, mouse->rayDirection, mouse->pressDistance);
    }
    QvWindowEvent windowEvent = deviceToWindowEvent(*mouse, true, event.button);
    windowEvent.windowEntity = event.window;
    emitWindowEvent(windowEvent);
}

void releaseEvent(const ButtonEvent& event) {
    Device* mouse = device();
    if (mouse == nullptr || !fitsHeld(event.button))
        return;
    // The GUI hears of the release first. The record keeps the button in buttons and heldButtons
    // until the event has gone out, so listeners still find it held there.
    guiButtonState(event.button, false);
    mouse->time = mouse->releaseTime = now();
    mouse->mouseDeltaPosition = {};
    mouse->mouseRelativePosition = {};
    mouse->mousePosition = event.position;
    // Taken before the bit is cleared below, so it includes the button being released.
    mouse->previousButtons = mouse->buttons;
    mouse->modifiers = event.modifiers;
    pickRay(*mouse, mouse->pressViewport);
    QvWindowEvent windowEvent = deviceToWindowEvent(*mouse, false, event.button);
    windowEvent.windowEntity = event.window;
    emitWindowEvent(windowEvent);
    // Only the button released lets go; the others stay held and keep their drag.
    mouse->heldButtons.reset(static_cast<std::size_t>(event.button));
    // With bits 1 and 2 set (value 3), releasing 1 leaves 2. Bits belonging to NoButton do not
    // count as held in the test that follows.
    mouse->buttons &= ~static_cast<std::int32_t>(event.button);
    if ((mouse->buttons & ~static_cast<std::int32_t>(NoButton)) == 0)
        mouse->buttons = NoButton;
    // The press viewport is dropped only with the last button, since any other button still held
    // goes on dragging through it.
    if (mouse->heldButtons.none())
        mouse->pressViewport = QvNull;
}

void moveEvent(const MoveEvent& event) {
    Device* mouse = device();
    if (mouse == nullptr)
        return;
    mouse->time = mouse->releaseTime = now();
    // Must come before mousePosition is overwritten, because the delta is measured from the
    // previous position.
    mouse->mouseDeltaPosition = difference(event.position, mouse->mousePosition);
    mouse->mousePosition = event.position;
    mouse->mouseRelativePosition = difference(event.position, mouse->pressPosition);
    const bool held = mouse->heldButtons.any();
    pickRay(*mouse, held ? mouse->pressViewport : focusedViewport(event.window));
    if (ImGui::GetCurrentContext() != nullptr)
        ImGui::GetIO().MousePos = ImVec2{static_cast<float>(event.position[0]), static_cast<float>(event.position[1])};
    KeyboardInput::scriptFrame();
    // Read after scriptFrame, because ImGui works out WantCaptureMouse when it starts a frame,
    // from the position just written.
    const bool guiWants = ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureMouse;
    // Nothing counts as hovered unless hoverPath runs below and sets it again.
    setHovered(QvNull);
    if (mouse->viewportEntity == QvNull) {
        // A drag without a viewport stands still in 3D: its deltas become zero, while its last
        // point and hit remain.
        if (held) {
            mouse->mouseDeltaPosition3d = {};
            mouse->mouseRelativePosition3d = {};
        } else {
            clearHover(*mouse);
        }
    } else if (isZero(mouse->rayDirection) || guiWants || navigating()) {
        // A drag in progress goes on while the GUI wants the mouse or the camera navigates; only
        // hovering is suppressed.
        if (held)
            dragPath(*mouse);
        else
            clearHover(*mouse);
    } else if (held) {
        dragPath(*mouse);
    } else {
        hoverPath(*mouse);
    }
    // Passing held as the pressed flag gives a move the value "PRESS" during a drag and "RELEASE"
    // otherwise. The type chosen from the buttons is replaced on the next line.
    QvWindowEvent windowEvent = deviceToWindowEvent(*mouse, held, NoButton);
    windowEvent.type = "MOUSEMOVE";
    windowEvent.windowEntity = event.window;
    emitWindowEvent(windowEvent);
}

void scrollEvent(const ScrollEvent& event) {
    Device* mouse = device();
    if (mouse == nullptr)
        return;
    // The record keeps this, so moves after a wheel turn report no modifiers until the next press
    // or release sets them.
    mouse->modifiers = KeyboardInput::kModifierNone;
    mouse->scrollOffset = event.offset;
    if (ImGui::GetCurrentContext() != nullptr) {
        ImGuiIO& io = ImGui::GetIO();
        // Added rather than assigned, so several turns before the next GUI frame accumulate; ImGui
        // zeroes both at the end of a frame.
        io.MouseWheelH += event.offset[0];
        io.MouseWheel += event.offset[1];
    }
    KeyboardInput::scriptFrame();
    // True for zero and also for NaN. A purely horizontal turn therefore reaches the GUI but emits
    // no window event.
    if (!(event.offset[1] > 0.0f) && !(event.offset[1] < 0.0f))
        return;
    QvWindowEvent windowEvent = deviceToWindowEvent(*mouse, false, NoButton);
    windowEvent.value = "PRESS";
    windowEvent.type = event.offset[1] > 0.0f ? "WHEELUPMOUSE" : "WHEELDOWNMOUSE";
    emitWindowEvent(windowEvent);
}

QvWindowEvent deviceToWindowEvent(const Device& mouse, bool pressed, Button button) {
    QvWindowEvent event;
    event.device = "MOUSE";
    // Only these three buttons name the event themselves. For others the held bits decide, right
    // before middle, with left as the fallback even when nothing is held.
    if (button == LeftButton || button == MiddleButton || button == RightButton)
        event.type = buttonName(button);
    else if ((mouse.buttons & RightButton) != 0)
        event.type = "RIGHTMOUSE";
    else if ((mouse.buttons & MiddleButton) != 0)
        event.type = "MIDDLEMOUSE";
    else
        event.type = "LEFTMOUSE";
    KeyboardInput::applyModifiers(event, mouse.modifiers);
    event.time = mouse.time;
    event.pressTime = mouse.pressTime;
    event.releaseTime = mouse.releaseTime;
    event.mousePosition = mouse.mousePosition;
    event.mouseDeltaPosition = mouse.mouseDeltaPosition;
    event.mouseRelativePosition = mouse.mouseRelativePosition;
    event.mousePosition3d = mouse.mousePosition3d;
    event.mouseDeltaPosition3d = mouse.mouseDeltaPosition3d;
    event.mouseRelativePosition3d = mouse.mouseRelativePosition3d;
    event.mousePivot3d = mouse.mousePivot3d;
    event.viewportEntity = mouse.viewportEntity;
    event.cameraEntity = mouse.cameraEntity;
    event.rayOrigin = mouse.rayOrigin;
    event.rayDirection = mouse.rayDirection;
    event.hitEntity = mouse.hitEntity;
    event.hitPosition = mouse.hitPosition;
    event.hitRelativePosition = mouse.hitRelativePosition;
    event.hitNormal = mouse.hitNormal;
    event.hitDistance = mouse.hitDistance;
    event.value = pressed ? "PRESS" : "RELEASE";
    return event;
}

Math::Vector3d positionOnPlane(const Vector3d& origin, const Vector3d& direction, double distance) {
    const QvEntity scene = currentScene();
    if (scene == QvNull || isZero(direction))
        return {};
    const double s = Scene::getSceneScale(scene);
    if (s == 0.0)
        return {};
    // The distance is in physics units, so it is added before the scale is divided out. With s =
    // 0.01, no rest matrix, origin (0, 0, 500), direction (0, 0, -1) and distance 2, z is (5 - 2)
    // / 0.01 = 300.
    return (toScenePoint(scene, origin) + direction.normalized() * distance) / s;
}

QvRaycastHit raycast() {
    const Device* mouse = device();
    const QvEntity scene = currentScene();
    if (mouse == nullptr || mouse->viewportEntity == QvNull || isZero(mouse->rayDirection) || scene == QvNull)
        return {};
    QvRaycastHit hit = PhysicsSystem::raycast(scene, toScenePoint(scene, mouse->rayOrigin),
                                              mouse->rayDirection.normalized(), std::numeric_limits<float>::max());
    if (hit.entity != QvNull) {
        // Only the positions are scaled back; the distance stays in physics units, as
        // positionOnPlane expects when a press stores it. With a scale of 0.01, a hit at z = 3
        // becomes 300 and a distance of 2 stays 2.
        const double inverse = static_cast<double>(1.0f / static_cast<float>(Scene::getSceneScale(scene)));
        hit.position = hit.position * inverse;
        hit.relativePosition = hit.relativePosition * inverse;
    }
    return hit;
}

std::vector<QvEntity> rectangleOverlap(const Math::Vector2<double>& corner, const Math::Vector2<double>& oppositeCorner,
                                       QvEntity viewport) {
    const Device* mouse = device();
    if (viewport == QvNull && mouse != nullptr)
        viewport = mouse->viewportEntity;
    const QvEntity scene = currentScene();
    const QvViewportMaps* registered = maps();
    if (viewport == QvNull || scene == QvNull || registered == nullptr || registered->mapFromRect == nullptr)
        return {};
    std::vector<Vector3d> points = registered->mapFromRect(viewport, corner, oppositeCorner);
    if (points.empty())
        return {};
    // The corners are converted before trimming, because trimToBounds compares them with bounds
    // taken from the physics scene.
    for (Vector3d& point : points)
        point = toScenePoint(scene, point);
    if (!trimToBounds(points, scene))
        return {};
    return PhysicsSystem::overlap(scene, points);
}

bool trimToBounds(std::vector<Vector3d>& points, QvEntity scene) {
    if (points.size() != 8)
        return false;
    bool failed = false;
    QvBoundingBox box = PhysicsSystem::getSceneBounds(scene, &failed);
    if (failed)
        return false;
    // The margin is one percent of the diagonal but at least 0.001, so even a flat or single-point
    // box gets some thickness: a diagonal of 50 grows by 0.5 on each side, one of 0.05 by 0.001.
    const double grow = std::max(0.001, 0.01 * (box.max - box.min).length());
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] -= grow;
        box.max[axis] += grow;
    }
    // A reference into points, so it holds the original corner only until the last loop rewrites
    // the corners.
    const Vector3d& p0 = points[0];
    const Vector3d n = Math::cross(points[1] - p0, points[2] - p0).normalized();
    // Signed, depending on the winding of the near corners. Dividing by it later cancels that
    // sign, so fractions run from 0 at the near plane to 1 at the far plane either way.
    const double depth = Math::dot(n, points[4] - p0);
    if (depth == 0.0 || !std::isfinite(depth))
        return false;
    double least = std::numeric_limits<double>::infinity();
    double greatest = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose min or max per axis: i = 5 takes max x, min y and max z.
        const Vector3d c{(i & 1) ? box.max[0] : box.min[0], (i & 2) ? box.max[1] : box.min[1],
                         (i & 4) ? box.max[2] : box.min[2]};
        const double f = Math::dot(n, c - p0) / depth;
        least = std::min(least, f);
        greatest = std::max(greatest, f);
    }
    if (greatest < 0.0 || least > 1.0)
        return false;
    // With the near plane at 0, the far plane at 100 and bodies from 20 to 60, the fractions are
    // 0.2 and 0.6; bounds reaching past either plane are held to 0 or 1.
    const double t0 = std::max(0.0, least);
    const double t1 = std::min(1.0, greatest);
    for (int i = 0; i < 4; ++i) {
        // Copied by value, because points[i] is overwritten before the far corner is computed from
        // it. Each corner moves along its own edge, so a perspective volume keeps its taper.
        const Vector3d near = points[i];
        const Vector3d span = points[i + 4] - near;
        points[i] = near + span * t0;
        points[i + 4] = near + span * t1;
    }
    return true;
}

void setCursor(Cursor cursor) {
    state().cursor = cursor;
    // Shapes beyond kNotAllowed stay in the state only. The casts here and in getCursor rely on
    // the two enums sharing their values up to that one.
    if (static_cast<int>(cursor) <= static_cast<int>(Cursor::kNotAllowed) && ImGui::GetCurrentContext() != nullptr)
        ImGui::SetMouseCursor(static_cast<ImGuiMouseCursor>(cursor));
}

Cursor getCursor() {
    if (ImGui::GetCurrentContext() != nullptr) {
        const ImGuiMouseCursor shown = ImGui::GetMouseCursor();
        if (shown != ImGuiMouseCursor_Arrow)
            return static_cast<Cursor>(shown);
    }
    return state().cursor;
}

void resetCursor() {
    state().cursor = Cursor::kArrow;
}

} // namespace Quorvel::MouseInput

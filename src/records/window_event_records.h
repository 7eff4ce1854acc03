// One input event as window-event listeners and scripts see it, and the resize notice of a window. Plain values:
// the input system fills them and hands out copies.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <string>

struct QvWindowEvent {
    std::string type;
    std::string value;
    std::string device;
    bool shift{false};
    bool alt{false};
    bool ctrl{false};
    bool super{false};
    double time{0.0};
    double pressTime{0.0};
    double releaseTime{0.0};
    Quorvel::Math::Vector2i mousePosition;
    Quorvel::Math::Vector2i mouseDeltaPosition;
    Quorvel::Math::Vector2i mouseRelativePosition;
    Quorvel::Math::Vector3d mousePosition3d;
    Quorvel::Math::Vector3d mouseDeltaPosition3d;
    Quorvel::Math::Vector3d mouseRelativePosition3d;
    Quorvel::Math::Vector3d mousePivot3d;
    QvEntity windowEntity{QvNull};
    QvEntity viewportEntity{QvNull};
    QvEntity cameraEntity{QvNull};
    Quorvel::Math::Vector3d rayOrigin;
    Quorvel::Math::Vector3d rayDirection;
    QvEntity hitEntity{QvNull};
    Quorvel::Math::Vector3d hitPosition;
    Quorvel::Math::Vector3d hitRelativePosition;
    Quorvel::Math::Vector3d hitNormal;
    double hitDistance{0.0};
};

struct QvWindowResizeEvent {
    QvEntity entity{QvNull};
    int width{0};
    int height{0};
};

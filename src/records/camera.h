// A camera entity's records. The camera kind fills QvCameraComponent, from which the renderer builds projections
// and views, each time the camera's "startState" is pulled; QvCameraTargetComponent keeps the clamped view values
// that compute read last (the ease factor lives only there).
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

struct QvCameraComponent {
    // Radians; the perspective projection spans it horizontally.
    double fov{0.0};
    double near{0.0};
    double far{0.0};
    // Of the camera from its aim point.
    double distance{0.0};
    // Of the camera gate; 0 means the viewport's own aspect.
    double aspectRatio{0.0};
    // Factor on the gate size; 1 means none.
    double overscan{1.0};
    // The aim point in world space.
    Quorvel::Math::Vector3<double> position;
    double pitch{0.0};
    double yaw{0.0};
    double roll{0.0};
    // Camera to world; its translation is the camera's position.
    Quorvel::Math::Matrix4<double> transform;
    // World to camera, the inverse of transform.
    Quorvel::Math::Matrix4<double> viewMatrix;
    bool orthographic{false};
    // The orthographic counterpart of the distance: world units per pixel.
    double zoom{0.0};
};

struct QvCameraTargetComponent {
    double distance{0.0};
    double zoom{0.0};
    double easeFactor{0.0};
    Quorvel::Math::Vector3<double> position;
    double pitch{0.0};
    double yaw{0.0};
    double roll{0.0};
};

// The goal an end effector sets for a marker of a character: the kind of contact with its surface points, and the
// per-axis stiffness, damping and weight of the pull, already scaled by the end effector's scalar settings. The end
// effector's "startState" writes every field but the contact points (written for a contact area only) and the
// drawing block, which the renderer defines. Notes carry one that keeps these defaults.
#pragma once

#include <quorvel/math/vector.h>

#include <array>
#include <cstdint>

struct QvEndEffectorComponent {
    // 0 off, 1 position, 2 contact point, 3 contact area.
    std::int16_t type{0};
    Quorvel::Math::Vector3<double> contactSurfacePoint1;
    Quorvel::Math::Vector3<double> contactSurfacePoint2;
    Quorvel::Math::Vector3<double> contactSurfacePoint3;
    Quorvel::Math::Vector3<double> contactSurfacePoint4;
    // What the renderer draws, in scene space: the target point, then the three further contact points; the first
    // point's normal, then a direction for each further point. Nothing in the system writes them yet.
    std::array<Quorvel::Math::Vector3<double>, 4> points{};
    std::array<Quorvel::Math::Vector3<double>, 4> normals{};
    Quorvel::Math::Vector3<double> linearStiffnessXYZ{20.0, 20.0, 20.0};
    Quorvel::Math::Vector3<double> angularStiffnessXYZ{20.0, 20.0, 20.0};
    Quorvel::Math::Vector3<double> linearDampingXYZ{8.0, 8.0, 8.0};
    Quorvel::Math::Vector3<double> angularDampingXYZ{8.0, 8.0, 8.0};
    Quorvel::Math::Vector3<double> linearWeightXYZ{1.0, 1.0, 1.0};
    Quorvel::Math::Vector3<double> angularWeightXYZ{1.0, 1.0, 1.0};
};

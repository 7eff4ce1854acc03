// The goal an end effector sets for a marker of a character: the kind of contact with its surface points, and the
// per-axis stiffness, damping and weight of the pull, already scaled by the end effector's scalar settings. The end
// effector's "startState" writes every field but the contact points (written for a contact area only) and the
// drawing block, which the renderer defines. Notes carry one that keeps these defaults.
#pragma once

#include <quorvel/math/vector.h>

#include <cstdint>

struct QvEndEffectorComponent {
    // 0 off, 1 position, 2 contact point, 3 contact area.
    std::int16_t type{0};
    Quorvel::Math::Vector3<double> contactSurfacePoint1;
    Quorvel::Math::Vector3<double> contactSurfacePoint2;
    Quorvel::Math::Vector3<double> contactSurfacePoint3;
    Quorvel::Math::Vector3<double> contactSurfacePoint4;
    // A point, three further points, the first point's normal and a direction for each further point.
    Quorvel::Math::Vector3<double> reserved0;
    Quorvel::Math::Vector3<double> reserved1;
    Quorvel::Math::Vector3<double> reserved2;
    Quorvel::Math::Vector3<double> reserved3;
    Quorvel::Math::Vector3<double> reserved4;
    Quorvel::Math::Vector3<double> reserved5;
    Quorvel::Math::Vector3<double> reserved6;
    Quorvel::Math::Vector3<double> reserved7;
    Quorvel::Math::Vector3<double> linearStiffnessXYZ{20.0, 20.0, 20.0};
    Quorvel::Math::Vector3<double> angularStiffnessXYZ{20.0, 20.0, 20.0};
    Quorvel::Math::Vector3<double> linearDampingXYZ{8.0, 8.0, 8.0};
    Quorvel::Math::Vector3<double> angularDampingXYZ{8.0, 8.0, 8.0};
    Quorvel::Math::Vector3<double> linearWeightXYZ{1.0, 1.0, 1.0};
    Quorvel::Math::Vector3<double> angularWeightXYZ{1.0, 1.0, 1.0};
};

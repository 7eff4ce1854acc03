// The centre-of-mass record of a hierarchy of markers, as the centre-of-mass system computes it per recorded frame:
// a value of the simulation sample's centre-of-mass table and a registry component of every character. All values
// in physical scale; a new record is all zero.
#pragma once

#include <quorvel/math/vector.h>

struct QvComComponent {
    // World position.
    Quorvel::Math::Vector3<double> com;
    Quorvel::Math::Vector3<double> comVelocity;
    Quorvel::Math::Vector3<double> linearMomentum;
    // About the centre of mass.
    Quorvel::Math::Vector3<double> angularMomentum;
    double mass{0.0};
    // The angular momentum's magnitude over the moment of inertia about its axis.
    double angularSpeed{0.0};
};

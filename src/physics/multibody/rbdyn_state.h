// The multibody model of a character as registry components of the character entity, made when the character is
// created and rebuilt from its markers by RBDynSystem::reset. Positions are in physical scale.
#pragma once

#include "physics/multibody/multibody.h"

#include <quorvel/math/vector.h>

#include <vector>

namespace Quorvel {

struct RbdynComponent {
    Multibody::MultiBody multiBody;
    Multibody::MultiBodyConfig config;
    // The root marker's world pose; identity after a reset.
    Multibody::PTransform rootPose;
    // The leading degrees of freedom that belong to the root: 6 when skipRootDofs is set, else 0.
    int rootDofOffset{0};
    // The flat value vectors leave out the root's six degrees of freedom.
    bool skipRootDofs{false};
    bool enableExternalForces{false};
    // Seconds per substep; 0 until the first update.
    double timeStep{0.0};
};

struct RbdynDynamicsComponent {
    // The joint-space inertia H and the bias forces C.
    Multibody::MatrixX massMatrix;
    Multibody::VectorX biasVector;
    Multibody::VectorX reserved0;
    Multibody::VectorX reserved1;
};

struct RbdynComComponent {
    Multibody::MatrixX comJacobian;
    Multibody::MatrixX comJacobianDot;
    Math::Vector3<double> com;
    // The centre of mass of the model as reset built it, in its zero configuration.
    Math::Vector3<double> referenceCom;
    Math::Vector3<double> comVelocity;
    // Angular, then linear.
    Multibody::Vector6 centroidalMomentum{Multibody::Vector6::Zero()};
    Multibody::MatrixX centroidalMomentumMatrix;
    Multibody::MatrixX centroidalMomentumMatrixDot;
};

// Joint values and limits flattened. A limit vector holds, per non-root joint j in joint order and per degree of
// freedom k, the lower limit at 6 (j - 1) + 2k and the upper one after it.
struct RbdynConfigurationComponent {
    Multibody::VectorX values;
    Multibody::VectorX reserved0;
    Multibody::VectorX reserved1;
    Multibody::VectorX velocities;
    Multibody::VectorX accelerations;
    Multibody::VectorX positionLimits;
    Multibody::VectorX velocityLimits;
    Multibody::VectorX accelerationLimits;
    Multibody::VectorX torqueLimits;
};

} // namespace Quorvel

// The model has been built by a reset and not cleared by a later one.
struct RbdynIsInitialised {
    bool value{false};
};

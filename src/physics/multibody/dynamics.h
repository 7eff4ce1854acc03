// Kinematics and dynamics of a multibody tree in its configuration (conventions in multibody.h): forward
// kinematics, velocity and acceleration; centre of mass and its velocity; the joint-space inertia H (composite
// rigid bodies), the bias forces C with gravity and body forces (recursive Newton-Euler), inverse and forward
// dynamics; the centre-of-mass Jacobian and the centroidal momentum matrix with their time derivatives.
#pragma once

#include "physics/multibody/multibody.h"

namespace Quorvel::Multibody {

// jointConfig, parentToSon and bodyPosW from q.
void forwardKinematics(const MultiBody& mb, MultiBodyConfig& mbc);
// bodyVelB and bodyVelW from alpha; after forwardKinematics.
void forwardVelocity(const MultiBody& mb, MultiBodyConfig& mbc);
// bodyAccB from alphaD with the root's predecessor accelerating at baseAcceleration; after forwardVelocity.
void forwardAcceleration(const MultiBody& mb, MultiBodyConfig& mbc, const Vector6& baseAcceleration = Vector6::Zero());

// Zero for a massless tree. After forwardKinematics (and forwardVelocity for the velocity).
Vector3 computeCoM(const MultiBody& mb, const MultiBodyConfig& mbc);
Vector3 computeCoMVelocity(const MultiBody& mb, const MultiBodyConfig& mbc);

// The joint torques that give alphaD against gravity and the body forces; after forwardVelocity.
VectorX inverseDynamics(const MultiBody& mb, const MultiBodyConfig& mbc);

class ForwardDynamics {
public:
    explicit ForwardDynamics(const MultiBody& mb);
    // After forwardKinematics.
    void computeH(const MultiBody& mb, const MultiBodyConfig& mbc);
    // After forwardVelocity: the torques that hold alphaD at zero.
    void computeC(const MultiBody& mb, const MultiBodyConfig& mbc);
    // alphaD = H^-1 (jointTorque - C), H and C computed anew.
    void forwardDynamics(const MultiBody& mb, MultiBodyConfig& mbc);
    const MatrixX& H() const { return _H; }
    const VectorX& C() const { return _C; }

private:
    MatrixX _H;
    VectorX _C;
};

// d com / dt = J alpha, world coordinates. After forwardVelocity (the derivative needs the velocities).
struct CoMJacobian {
    MatrixX jacobian;
    MatrixX jacobianDot;
    void compute(const MultiBody& mb, const MultiBodyConfig& mbc);
};

// The momentum [angular; linear] about the centre of mass in world axes is A alpha. After forwardVelocity.
struct CentroidalMomentumMatrix {
    MatrixX matrix;
    MatrixX matrixDot;
    void compute(const MultiBody& mb, const MultiBodyConfig& mbc, const Vector3& com, const Vector3& comVelocity);
};

} // namespace Quorvel::Multibody

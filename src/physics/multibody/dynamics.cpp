/*
 * Computes the motion, joint torques, centre of mass and momentum matrices of a multibody tree,
 * using spatial vectors that pair an angular with a linear part. MultiBody describes the tree,
 * while MultiBodyConfig carries the state from pass to pass: forwardKinematics turns q into
 * transforms, and forwardVelocity combines these with alpha into body velocities. The dynamics and
 * matrix code reads those stored results without refreshing them, so both passes must run again,
 * in that order, after q changes. Parents must have lower indices than their children, since the
 * passes fill or fold the arrays in index order.
 */
#include "physics/multibody/dynamics.h"

#include <Eigen/Cholesky>

namespace Quorvel::Multibody {

namespace {

using Subspace = Eigen::Matrix<double, 6, Eigen::Dynamic>;

// A view, not a copy: it holds only while the vector keeps its storage. A joint without velocity
// values gives length zero.
Eigen::Map<const VectorX> values(const std::vector<double>& v) {
    return {v.data(), static_cast<Eigen::Index>(v.size())};
}

// The body's velocity in world coordinates at the world's origin.
Vector6 worldVelocity(const MultiBodyConfig& mbc, std::size_t body) {
    // Differs from bodyVelW, whose linear part is taken at the body's own origin. With one common
    // origin, a velocity can be crossed with a joint axis of another body without shifting either.
    return mbc.bodyPosW[body].motionInverse(mbc.bodyVelB[body]);
}

// Recursive Newton-Euler: the joint torques for the configuration's accelerations, or for none.
VectorX newtonEuler(const MultiBody& mb, const MultiBodyConfig& mbc, bool withAcceleration) {
    const std::size_t n = mb.joints.size();
    std::vector<Vector6> acceleration(n), force(n);
    // Weight enters as an acceleration of the base: accelerating the base by mbc.gravity loads the
    // bodies like a pull of that size in the opposite direction, so no weight is added per body.
    const Vector6 base = spatial(Vector3::Zero(), mbc.gravity);
    for (std::size_t i = 0; i < n; ++i) {
        const Subspace S = mb.joints[i].motionSubspace();
        const Vector6 v = mbc.bodyVelB[i];
        const int p = mb.parents[i];
        Vector6 a = mbc.parentToSon[i].motion(p < 0 ? base : acceleration[static_cast<std::size_t>(p)]);
        // The joint's axes are fixed in the body and turn with it, which adds this term even when
        // alphaD is zero.
        a += crossMotion(v, S * values(mbc.alpha[i]));
        if (withAcceleration)
            a += S * values(mbc.alphaD[i]);
        acceleration[i] = a;
        const Matrix6 I = mb.bodies[i].inertia.matrix();
        // mbc.force is given in world coordinates; it is brought into the body's frame and
        // subtracted, because the joints need not supply what acts from outside.
        force[i] = I * a + crossForce(v, I * v) - mbc.bodyPosW[i].force(mbc.force[i]);
    }
    VectorX tau = VectorX::Zero(mb.nrDof);
    // Leaves first: by the time a joint's torque is read, force[i] already includes the loads its
    // children passed down.
    for (std::size_t i = n; i-- > 0;) {
        const Subspace S = mb.joints[i].motionSubspace();
        tau.segment(mb.jointPosInDof[i], S.cols()) = S.transpose() * force[i];
        if (const int p = mb.parents[i]; p >= 0)
            force[static_cast<std::size_t>(p)] += mbc.parentToSon[i].forceTranspose(force[i]);
    }
    return tau;
}

} // namespace

void forwardKinematics(const MultiBody& mb, MultiBodyConfig& mbc) {
    for (std::size_t i = 0; i < mb.joints.size(); ++i) {
        mbc.jointConfig[i] = mb.joints[i].pose(mbc.q[i]);
        // Products apply right to left: the fixed offset from the parent first, then the joint's
        // own motion.
        mbc.parentToSon[i] = mbc.jointConfig[i] * mb.transforms[i];
        const int p = mb.parents[i];
        mbc.bodyPosW[i] = p < 0 ? mbc.parentToSon[i] : mbc.parentToSon[i] * mbc.bodyPosW[static_cast<std::size_t>(p)];
    }
}

void forwardVelocity(const MultiBody& mb, MultiBodyConfig& mbc) {
    for (std::size_t i = 0; i < mb.joints.size(); ++i) {
        const int p = mb.parents[i];
        Vector6 v = mb.joints[i].motionSubspace() * values(mbc.alpha[i]);
        if (p >= 0)
            v += mbc.parentToSon[i].motion(mbc.bodyVelB[static_cast<std::size_t>(p)]);
        mbc.bodyVelB[i] = v;
        const Matrix3 toWorld = mbc.bodyPosW[i].E.transpose();
        mbc.bodyVelW[i] = spatial(toWorld * angular(v), toWorld * linear(v));
    }
}

// The base acceleration is in world coordinates. Gravity is not added here, so bodyAccB contains
// it only if the caller passes it in. Needs bodyVelB from forwardVelocity.
void forwardAcceleration(const MultiBody& mb, MultiBodyConfig& mbc, const Vector6& baseAcceleration) {
    for (std::size_t i = 0; i < mb.joints.size(); ++i) {
        const Subspace S = mb.joints[i].motionSubspace();
        const int p = mb.parents[i];
        const Vector6 parent = p < 0 ? baseAcceleration : mbc.bodyAccB[static_cast<std::size_t>(p)];
        mbc.bodyAccB[i] = mbc.parentToSon[i].motion(parent) + S * values(mbc.alphaD[i]) +
                          crossMotion(mbc.bodyVelB[i], S * values(mbc.alpha[i]));
    }
}

// Needs bodyPosW from forwardKinematics. Masses 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3; a tree
// without mass gives the origin instead of dividing by zero.
Vector3 computeCoM(const MultiBody& mb, const MultiBodyConfig& mbc) {
    Vector3 sum = Vector3::Zero();
    double mass = 0.0;
    for (std::size_t i = 0; i < mb.bodies.size(); ++i) {
        const RBInertia& inertia = mb.bodies[i].inertia;
        sum += inertia.mass * mbc.bodyPosW[i].pointFrom(inertia.centre());
        mass += inertia.mass;
    }
    return mass > 0.0 ? Vector3(sum / mass) : Vector3::Zero();
}

Vector3 computeCoMVelocity(const MultiBody& mb, const MultiBodyConfig& mbc) {
    Vector3 sum = Vector3::Zero();
    double mass = 0.0;
    for (std::size_t i = 0; i < mb.bodies.size(); ++i) {
        const RBInertia& inertia = mb.bodies[i].inertia;
        const Vector6& v = mbc.bodyVelB[i];
        // The stored linear part belongs to the body's origin, so the turning adds the rest: a
        // rate of 2 about z with the centre at x = 0.5 adds 1 along y.
        const Vector3 pointVelocity = linear(v) + angular(v).cross(inertia.centre());
        sum += inertia.mass * (mbc.bodyPosW[i].E.transpose() * pointVelocity);
        mass += inertia.mass;
    }
    return mass > 0.0 ? Vector3(sum / mass) : Vector3::Zero();
}

VectorX inverseDynamics(const MultiBody& mb, const MultiBodyConfig& mbc) {
    return newtonEuler(mb, mbc, true);
}

ForwardDynamics::ForwardDynamics(const MultiBody& mb)
    : _H{MatrixX::Zero(mb.nrDof, mb.nrDof)}, _C{VectorX::Zero(mb.nrDof)} {}

void ForwardDynamics::computeH(const MultiBody& mb, const MultiBodyConfig& mbc) {
    const std::size_t n = mb.joints.size();
    std::vector<Matrix6> composite(n);
    for (std::size_t i = 0; i < n; ++i)
        composite[i] = mb.bodies[i].inertia.matrix();
    // Folds each subtree's inertia into its parent, leaves first, so composite[i] ends as the
    // inertia of body i and everything below it, as if rigidly joined.
    for (std::size_t i = n; i-- > 0;)
        if (const int p = mb.parents[i]; p >= 0) {
            const Matrix6 X = mbc.parentToSon[i].matrix();
            composite[static_cast<std::size_t>(p)] += X.transpose() * composite[i] * X;
        }
    _H = MatrixX::Zero(mb.nrDof, mb.nrDof);
    for (std::size_t i = 0; i < n; ++i) {
        const Subspace Si = mb.joints[i].motionSubspace();
        const int di = mb.jointPosInDof[i];
        Eigen::Matrix<double, 6, Eigen::Dynamic> F = composite[i] * Si;
        _H.block(di, di, Si.cols(), Si.cols()) = Si.transpose() * F;
        // F is the force that gives the subtree a unit acceleration along each of joint i's axes;
        // carried towards the root, it is projected on each ancestor. With a 6-dof root and a
        // 3-dof child at dof 6, the child fills the block at (6, 6), then (0, 6) and its mirror
        // (6, 0). Joints on separate branches never meet here and keep their zeros.
        for (std::size_t j = i; mb.parents[j] >= 0;) {
            F = mbc.parentToSon[j].matrix().transpose() * F;
            j = static_cast<std::size_t>(mb.parents[j]);
            const Subspace Sj = mb.joints[j].motionSubspace();
            const int dj = mb.jointPosInDof[j];
            _H.block(dj, di, Sj.cols(), Si.cols()) = Sj.transpose() * F;
            _H.block(di, dj, Si.cols(), Sj.cols()) = _H.block(dj, di, Sj.cols(), Si.cols()).transpose();
        }
    }
}

// The torques that hold alphaD at zero: velocity effects and weight, less the external forces.
void ForwardDynamics::computeC(const MultiBody& mb, const MultiBodyConfig& mbc) {
    _C = newtonEuler(mb, mbc, false);
}

void ForwardDynamics::forwardDynamics(const MultiBody& mb, MultiBodyConfig& mbc) {
    computeH(mb, mbc);
    computeC(mb, mbc);
    // Solves H * alphaD + C = torque. Only alphaD is updated; bodyAccB keeps its former values
    // until forwardAcceleration runs.
    const VectorX alphaD = _H.ldlt().solve(dofVector(mb, mbc.jointTorque) - _C);
    setDofVector(mb, alphaD, mbc.alphaD);
}

void CoMJacobian::compute(const MultiBody& mb, const MultiBodyConfig& mbc) {
    jacobian = MatrixX::Zero(3, mb.nrDof);
    jacobianDot = MatrixX::Zero(3, mb.nrDof);
    const double total = mb.totalMass();
    // Written as a negation so that a NaN total also returns here, leaving both matrices zero.
    if (!(total > 0.0))
        return;
    for (std::size_t i = 0; i < mb.bodies.size(); ++i) {
        const RBInertia& inertia = mb.bodies[i].inertia;
        if (inertia.mass == 0.0)
            continue;
        const double share = inertia.mass / total;
        const Vector3 c = mbc.bodyPosW[i].pointFrom(inertia.centre());
        const Vector6 vi = worldVelocity(mbc, i);
        const Vector3 cDot = linear(vi) + angular(vi).cross(c);
        // A body is moved by its own joint and those above it, so its share goes to just these
        // columns.
        for (int k = static_cast<int>(i); k >= 0; k = mb.parents[static_cast<std::size_t>(k)]) {
            const auto kk = static_cast<std::size_t>(k);
            const Subspace S = mb.joints[kk].motionSubspace();
            const Vector6 vk = worldVelocity(mbc, kk);
            for (Eigen::Index d = 0; d < S.cols(); ++d) {
                const Vector6 s = mbc.bodyPosW[kk].motionInverse(S.col(d));
                // The axis is fixed in body k, so in world coordinates it changes only by being
                // carried along with that body's velocity.
                const Vector6 sDot = crossMotion(vk, s);
                const Eigen::Index column = mb.jointPosInDof[kk] + d;
                jacobian.col(column) += share * (linear(s) + angular(s).cross(c));
                jacobianDot.col(column) += share * (linear(sDot) + angular(sDot).cross(c) + angular(s).cross(cDot));
            }
        }
    }
}

// The caller supplies com and its velocity, which must belong to this same configuration. The
// product matrix * alpha is then the momentum about com in world axes.
void CentroidalMomentumMatrix::compute(const MultiBody& mb, const MultiBodyConfig& mbc, const Vector3& com,
                                       const Vector3& comVelocity) {
    matrix = MatrixX::Zero(6, mb.nrDof);
    matrixDot = MatrixX::Zero(6, mb.nrDof);
    for (std::size_t i = 0; i < mb.bodies.size(); ++i) {
        const Matrix6 X = mbc.bodyPosW[i].matrix();
        const Matrix6 Iw = X.transpose() * mb.bodies[i].inertia.matrix() * X;
        const Vector6 vi = worldVelocity(mbc, i);
        // In world coordinates the inertia changes as the body moves; this is its rate of change
        // at velocity vi.
        const Matrix6 IwDot = crossForceMatrix(vi) * Iw - Iw * crossMotionMatrix(vi);
        for (int k = static_cast<int>(i); k >= 0; k = mb.parents[static_cast<std::size_t>(k)]) {
            const auto kk = static_cast<std::size_t>(k);
            const Subspace S = mb.joints[kk].motionSubspace();
            const Vector6 vk = worldVelocity(mbc, kk);
            for (Eigen::Index d = 0; d < S.cols(); ++d) {
                const Vector6 s = mbc.bodyPosW[kk].motionInverse(S.col(d));
                const Vector6 h = Iw * s;
                const Vector6 hDot = IwDot * s + Iw * crossMotion(vk, s);
                const Eigen::Index column = mb.jointPosInDof[kk] + d;
                // Moves the angular part from the world's origin to com: a linear part of 2 along
                // y with com at x = 3 takes 6 off about z. As com moves too, the derivative below
                // has an extra comVelocity term.
                matrix.col(column) += spatial(angular(h) - com.cross(linear(h)), linear(h));
                matrixDot.col(column) +=
                    spatial(angular(hDot) - com.cross(linear(hDot)) - comVelocity.cross(linear(h)), linear(hDot));
            }
        }
    }
}

} // namespace Quorvel::Multibody
